// Word wrap of texts within their element's width: Chinese breaks between any two characters, Latin
// words stay whole, colours survive the breaks, and the preferred height follows the lines.

#include "UiFixture.h"
#include "engine/ui/RichText.h"

#include <gmock/gmock.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using engine::Vector2;
using namespace engine::ui;

namespace {

// The line counts expected at each width below hold for this font size only.
constexpr int kSize = 20;
// Chinese and Latin mixed, a coloured word, a line break of its own and an empty line.
constexpr const char* kParagraph =
    "每日登录可领取<color=#FFD700FF>Diamond</color>奖励，连续七天 login bonus 翻倍。\n\n"
    "Supercalifragilisticexpialidocious 长词";

std::vector<std::string> Lines(const std::vector<TextRun>& runs) {
    std::vector<std::string> lines;
    for (const TextRun& run : runs) {
        if (lines.size() <= static_cast<std::size_t>(run.line)) {
            lines.resize(static_cast<std::size_t>(run.line) + 1);
        }
        lines[static_cast<std::size_t>(run.line)] += run.text;
    }
    return lines;
}

TEST_F(UiTest, AMixedParagraphWrapsAtEachWidthWithWholeWordsAndItsHeightFollows) {
    auto text = Element("Notice", {640, 360}, {1000, 100})->AddComponent<Text>();
    text->SetText(kParagraph);
    text->SetFontSize(kSize);
    const float lineHeight = TextMetrics::LineHeight(kSize);
    // The three lines are the first paragraph, the empty line and the last paragraph.
    EXPECT_EQ(text->GetLineCount(), 3) << "overflowing: only its own line breaks";
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);

    struct Case {
        float width;
        int lines;
    };
    // At 1000 both paragraphs fit, so wrapping changes nothing; narrower widths add one line each.
    for (const Case c : {Case{1000, 3}, Case{400, 4}, Case{300, 5}}) {
        text->GetComponent<RectTransform>()->SetSizeDelta({c.width, 100});
        const auto runs = text->GetRuns();
        const auto lines = Lines(runs);
        std::ostringstream shown;
        for (const auto& line : lines) {
            shown << "[" << line << "]";
        }
        // Prints the wrapped lines in brackets with any failure of this round, so a wrong break
        // can be seen directly.
        SCOPED_TRACE(shown.str());
        EXPECT_EQ(text->GetLineCount(), c.lines) << c.width;
        EXPECT_FLOAT_EQ(text->GetPreferredHeight(), static_cast<float>(c.lines) * lineHeight);
        // The lines counted from the runs must agree with GetLineCount, or the drawn text and the
        // height would drift apart.
        EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
        for (const auto& line : lines) {
            EXPECT_LE(TextMetrics::MeasureWidth(line, kSize), c.width + 0.01f) << line;
            EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << "spaces at breaks are dropped";
        }
        // The Latin words are never cut (the long one fits a line at these widths).
        for (const char* word : {"Diamond", "login", "bonus", "Supercalifragilisticexpialidocious"}) {
            // Searches each joined line separately, so a word split over two lines is not found.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(word) != std::string::npos;
            })) << word;
        }
        // The coloured word keeps its colour wherever it lands.
        const auto gold =
            std::find_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.text == "Diamond"; });
        // The run must be exactly the word, neither cut nor merged with its neighbours, and the
        // check guards the dereference below.
        ASSERT_NE(gold, runs.end());
        // D7 in the tag is 215, hence 215 / 255 for green.
        EXPECT_EQ(gold->color, engine::Color(1.0f, 215.0f / 255.0f, 0.0f, 1.0f));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); }))
            << "the empty line stays";
    }
    // The element is still 300 wide from the last round, yet the preferred width ignores wrapping.
    // Which paragraph is longer depends on the font, so the larger of the two is taken, measured
    // without the tag.
    EXPECT_FLOAT_EQ(
        text->GetPreferredWidth(),
        TextMetrics::MeasureWidth("Supercalifragilisticexpialidocious 长词", kSize) >
                TextMetrics::MeasureWidth("每日登录可领取Diamond奖励，连续七天 login bonus 翻倍。", kSize)
            ? TextMetrics::MeasureWidth("Supercalifragilisticexpialidocious 长词", kSize)
            : TextMetrics::MeasureWidth("每日登录可领取Diamond奖励，连续七天 login bonus 翻倍。", kSize))
        << "the preferred width is the longest line unwrapped";
}

TEST_F(UiTest, AWordWiderThanTheLineBreaksBetweenItsCharacters) {
    int lines = 1;
    // The limit is the width of the word's first 8 letters out of 20, and there is no space to
    // break at. The line count comes back through the last argument.
    const auto runs = WrapRuns({{"Supercalifragilistic", engine::Color::White(), 0}},
                               TextMetrics::MeasureWidth("Supercal", kSize), kSize, lines);
    const auto shown = Lines(runs);
    // A lower bound, because letters differ in width and the later lines may hold more or fewer
    // than 8.
    EXPECT_GE(lines, 3);
    std::string joined;
    for (const auto& line : shown) {
        EXPECT_LE(TextMetrics::MeasureWidth(line, kSize),
                  TextMetrics::MeasureWidth("Supercal", kSize) + 0.01f);
        joined += line;
    }
    // Joining the lines must give back the word exactly, so a break may neither drop a letter nor
    // add a hyphen.
    EXPECT_EQ(joined, "Supercalifragilistic") << "nothing lost";
}

} // namespace
