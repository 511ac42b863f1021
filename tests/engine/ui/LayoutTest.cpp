// Interface geometry and drawing: rectangles from anchors and pivots, canvas scaling and order, the draw
// record, rich text and its measures, masks, and the row, column and grid layouts.

#include "engine/ui/Layout.h"

#include "UiFixture.h"
#include "engine/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RichText.h"

#include <gmock/gmock.h>

#include <vector>

using engine::Color;
using engine::Rect;
using engine::Vector2;
using namespace engine::ui;

namespace {

// Each field is compared on its own within 0.001, because the values come out of float arithmetic,
// so a failure shows which of the four is off. The label tells which table row it belongs to.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label = {}) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << label;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << label;
}

// The rectangle is read straight after the setters, with no host step in between, so these cases
// also require that a read never depends on a layout pass having run.
TEST_F(UiTest, RectanglesFollowAnchorsPivotPositionAndSize) {
    auto panel = Element("Panel", {640.0f, 360.0f}, {400.0f, 200.0f}); // canvas 440..840 x 260..460
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected; // in canvas space
    };
    // The size is the span of the anchors on the parent plus the size delta, and the position
    // moves the pivot away from the anchors. In the stretched row the span is 400 x 200, so a
    // delta of -20 x -40 leaves 380 x 160, centred on 640, 360 and so starting at 450, 280. In the
    // top-right row the child's own upper-right corner lands at 840 - 10, 460 - 10, and taking off
    // 50 x 20 gives 780, 430.
    const std::vector<Case> cases = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"lower-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {640, 360, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {780, 430, 50, 20}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {450, 280, 380, 160}},
        {"left column", {0, 0}, {0, 1}, {0, 0.5f}, {5, 0}, {60, 0}, {445, 260, 60, 200}},
    };
    for (const Case& c : cases) {
        auto child = engine::GameObject::Create(c.name, panel)->AddComponent<RectTransform>();
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetAnchoredPosition(c.position);
        child->SetSizeDelta(c.size);
        ExpectRect(child->GetCanvasRect(), c.expected, c.name);
    }
}

TEST_F(UiTest, SizeSetOnOneAxisKeepsTheOtherAndCornersAndLocalPointsFollowTheScale) {
    host.GetRecord().SetSize({2560, 1440}); // twice the reference: two pixels a unit
    auto rect = Element("Box", {100.0f, 100.0f}, {40.0f, 20.0f})->GetComponent<RectTransform>();
    // Stretched from left to right but fixed to the bottom edge, so the two axes read the size
    // delta differently: on x it is added to the canvas width, on y it is the height itself.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetSizeDelta({-1200.0f, 20.0f}); // 80 wide under the 1280-unit canvas
    // With the anchors left in place, a width of 300 under a span of 1280 needs a size delta of
    // 300 - 1280 = -980. Writing 300 into the delta would make the element 1580 wide.
    rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300.0f);
    EXPECT_NEAR(rect->GetSize().x, 300.0f, 1e-3f);
    EXPECT_NEAR(rect->GetSize().y, 20.0f, 1e-3f);
    // The vertical anchors meet in one line, so here the height and the delta are the same number,
    // and the 300 set before must survive.
    rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, 64.0f);
    EXPECT_NEAR(rect->GetSize().x, 300.0f, 1e-3f);

    // Corners come in pixels, the canvas rectangle in units, hence the factor of 2. Corner 0 is
    // the lower-left one and corner 2 the upper-right one.
    const auto corners = rect->GetWorldCorners();
    const Rect canvasRect = rect->GetCanvasRect();
    EXPECT_NEAR(corners[0].x, canvasRect.x * 2.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, canvasRect.YMax() * 2.0f, 1e-3f);

    Vector2 local;
    // Local points are counted in canvas units from the pivot, whatever the pixel scale: half of
    // 300 x 64 is 150, 32.
    ASSERT_TRUE(rect->ScreenPointToLocalPoint(corners[2], nullptr, local));
    EXPECT_NEAR(local.x, 150.0f, 1e-3f) << "the upper-right corner, from the centre pivot";
    EXPECT_NEAR(local.y, 32.0f, 1e-3f);

    // With a camera the point is taken from the camera's viewport.
    auto cameraObject = engine::GameObject::Create("Camera");
    auto camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetViewport({0.5f, 0.0f, 0.5f, 1.0f});
    // The viewport is the right half of a 2560-pixel screen, so it begins at 1280. The same corner
    // moved right by 1280 has to give the same local point as without a camera.
    ASSERT_TRUE(rect->ScreenPointToLocalPoint(corners[2] + Vector2{1280.0f, 0.0f}, camera.Get(), local));
    EXPECT_NEAR(local.x, 150.0f, 1e-3f);

    // With no canvas above it the element has nothing to convert the point with, and the call says
    // so by returning false.
    auto loose = engine::GameObject::Create("NoCanvas")->AddComponent<RectTransform>();
    EXPECT_FALSE(loose->ScreenPointToLocalPoint({0, 0}, nullptr, local));
}

TEST_F(UiTest, DrawRecordHoldsPathKindRectColourSpriteRunsClipAndOrder) {
    auto back = ImageAt("Back", {640, 360}, {1280, 720});
    back->SetSprite("panel");
    back->SetType(ImageType::Sliced);
    back->SetColor({1.0f, 0.5f, 0.0f, 0.8f});
    back->SetAlpha(0.5f);
    // The view carries a mask but no graphic, so it adds no item of its own and the label follows
    // the image directly as draw index 1.
    auto view = Element("View", {640, 360}, {200, 100});
    view->AddComponent<Mask>();
    // The label is 400 wide in a view of 200, so it sticks out on both sides and its own rectangle
    // cannot be mistaken for the clip.
    auto label = Element("Label", {100, 50}, {400, 40}, view)->AddComponent<Text>();
    label->SetText("生命 <color=#FF0000FF>100</color>");
    label->SetFontSize(20);
    auto hidden = ImageAt("Hidden", {10, 10}, {10, 10});
    hidden->GetGameObject()->SetActive(false);
    host.Step();

    const auto& ui = host.GetRecord().GetLastFrame().ui;
    ASSERT_EQ(ui.size(), 2u) << "inactive objects draw nothing";
    EXPECT_EQ(ui[0].path, "Canvas/Back");
    EXPECT_EQ(ui[0].kind, engine::UiDrawKind::Image);
    EXPECT_EQ(ui[0].sprite, "panel");
    EXPECT_EQ(ui[0].imageType, "Sliced");
    // 0.8 from the colour times 0.5 from SetAlpha gives 0.4, while the green channel below stays
    // as it was set.
    EXPECT_FLOAT_EQ(ui[0].color.a, 0.4f) << "colour alpha times the element's own opacity";
    EXPECT_FLOAT_EQ(ui[0].color.g, 0.5f);
    EXPECT_FALSE(ui[0].clip.has_value());
    EXPECT_EQ(ui[0].drawIndex, 0);

    EXPECT_EQ(ui[1].path, "Canvas/View/Label");
    EXPECT_EQ(ui[1].kind, engine::UiDrawKind::Text);
    EXPECT_EQ(ui[1].drawIndex, 1);
    EXPECT_EQ(ui[1].fontSize, 20);
    // The view starts at 640 - 100, 360 - 50, which is 540, 310. Adding the label's centre of 100,
    // 50 gives 640, 360, and taking off half of 400 x 40 gives 440, 340. The mask does not shrink
    // this rectangle.
    ExpectRect(ui[1].screen, {440, 340, 400, 40}, "placed from the view's lower-left corner");
    // Must stop the test when there is no clip, because the next line dereferences it.
    ASSERT_TRUE(ui[1].clip.has_value());
    ExpectRect(*ui[1].clip, {540, 310, 200, 100}, "the mask's rectangle");
    ASSERT_EQ(ui[1].runs.size(), 2u);
    EXPECT_EQ(ui[1].runs[0].text, "生命 ");
    EXPECT_EQ(ui[1].runs[1].text, "100");
    EXPECT_EQ(ui[1].runs[1].color, Color::Red());
}

// The record's storage is kept from frame to frame: nothing of an earlier frame's element may show in the
// element drawn in its place, whatever its kind.
TEST_F(UiTest, EachFrameRecordsOnlyItsOwnElements) {
    // The label is added first, so it takes item 0 in the first frame and the image takes item 1.
    // Hiding one and then the other turns item 0 from text to image and back to text.
    auto label = Element("Label", {100, 50}, {400, 40})->AddComponent<Text>();
    label->SetText("一 <color=#FF0000FF>二</color>\n三");
    label->SetFontSize(20);
    auto back = ImageAt("Back", {640, 360}, {100, 100});
    back->SetSprite("panel");
    back->SetType(ImageType::Filled);
    back->SetFillAmount(0.25f);
    host.Step();
    ASSERT_EQ(host.GetRecord().GetLastFrame().ui.size(), 2u);

    label->GetGameObject()->SetActive(false);
    host.Step();
    {
        // The braces end this reference before the next step replaces the frame, and let the name
        // be declared again for the third one.
        const auto& ui = host.GetRecord().GetLastFrame().ui;
        ASSERT_EQ(ui.size(), 1u);
        EXPECT_EQ(ui[0].path, "Canvas/Back");
        EXPECT_EQ(ui[0].kind, engine::UiDrawKind::Image);
        // The label held this place one frame ago, so its runs, its font size of 20 and its
        // alignment would show here if the item were not reset.
        EXPECT_TRUE(ui[0].runs.empty());
        EXPECT_EQ(ui[0].fontSize, 0);
        EXPECT_TRUE(ui[0].alignment.empty());
        EXPECT_FLOAT_EQ(ui[0].fillAmount, 0.25f);
    }

    label->GetGameObject()->SetActive(true);
    label->SetText("四");
    back->GetGameObject()->SetActive(false);
    host.Step();
    const auto& ui = host.GetRecord().GetLastFrame().ui;
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_EQ(ui[0].path, "Canvas/Label");
    EXPECT_EQ(ui[0].kind, engine::UiDrawKind::Text);
    EXPECT_TRUE(ui[0].sprite.empty());
    EXPECT_TRUE(ui[0].imageType.empty());
    // The image that was in this place had 0.25; a text's item is expected to hold a full 1.
    EXPECT_FLOAT_EQ(ui[0].fillAmount, 1.0f);
    // The label's first text had several runs over two lines, so the run list has to shrink as
    // well as be overwritten.
    ASSERT_EQ(ui[0].runs.size(), 1u);
    EXPECT_EQ(ui[0].runs[0].text, "四");
    EXPECT_EQ(ui[0].runs[0].line, 0);
    EXPECT_EQ(ui[0].drawIndex, 0);
}

TEST_F(UiTest, LaterSiblingsSortOrderAndLaterWindowsDrawOnTop) {
    ImageAt("First", {100, 100}, {50, 50});
    ImageAt("Second", {100, 100}, {50, 50});
    auto window = engine::GameObject::Create("Window");
    window->AddComponent<RectTransform>();
    window->AddComponent<Canvas>();
    ImageAt("Dialog", {100, 100}, {50, 50}, window);
    auto hud = engine::GameObject::Create("Hud");
    hud->AddComponent<RectTransform>();
    // Sort order outranks the order of opening: the bar must stay above the popup although the
    // popup's canvas is enabled after it.
    hud->AddComponent<Canvas>()->SetSortOrder(5);
    ImageAt("Bar", {100, 100}, {50, 50}, hud);
    // Created before the others but enabled last: a window opened later is on top of the scene's.
    auto late = engine::GameObject::Create("Late");
    late->AddComponent<RectTransform>();
    late->AddComponent<Canvas>();
    ImageAt("Popup", {100, 100}, {50, 50}, late);
    late->SetActive(false);
    // This step runs while the last window is inactive, so its canvas is enabled clearly later
    // than the other three.
    host.Step();
    late->SetActive(true);
    canvasObject->GetChild(0)->SetAsLastSibling(); // "First" now after "Second"
    host.Step();

    std::vector<std::string> paths;
    for (const auto& item : host.GetRecord().GetLastFrame().ui) {
        paths.push_back(item.path);
    }
    // Listed from bottom to top. The first three canvases keep the default sort order and so
    // follow the order in which they were enabled, and within one canvas the images follow the
    // sibling order.
    EXPECT_THAT(paths, testing::ElementsAre("Canvas/Second", "Canvas/First", "Window/Dialog", "Late/Popup",
                                            "Hud/Bar"));
    // All five images are centred on 100, 100, so a hit test there meets every one of them and its
    // order can be held against the draw order.
    const auto top = engine::ui::EventSystem::Current().RaycastAll({100, 100});
    ASSERT_EQ(top.size(), 5u);
    EXPECT_EQ(top.front()->GetPath(), "Hud/Bar") << "hit tests answer the topmost first";
    EXPECT_EQ(top.back()->GetPath(), "Canvas/Second");
}

TEST(RichTextTest, TagsCutRunsAndLineBreaksEndLines) {
    const Color base = Color::White();
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Each run is its text, colour and line number. In the nested case two closing tags are needed
    // before "y" is back in the base colour, and no empty run appears between them. A colour of
    // six digits counts as opaque, "\r\n" is a single break, and a break inside a tag starts a new
    // run that keeps the tag's colour.
    const std::vector<Case> cases = {
        {"plain", {{"plain", base, 0}}},
        {"a\nb\r\nc", {{"a", base, 0}, {"b", base, 1}, {"c", base, 2}}},
        {"x<color=#00FF00FF>绿<color=#0000FF>蓝</color></color>y",
         {{"x", base, 0}, {"绿", Color::Green(), 0}, {"蓝", Color::Blue(), 0}, {"y", base, 0}}},
        {"<color=#00FF00FF>a\nb</color>", {{"a", Color::Green(), 0}, {"b", Color::Green(), 1}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", base, 0}}}, // unreadable tags stay text
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRichText(c.text, base), c.runs) << c.text;
    }
    // The last argument turns tag reading off, so the markup comes back as plain text.
    EXPECT_EQ(ParseRichText("<color=#FF0000FF>a</color>", base, false).front().text,
              "<color=#FF0000FF>a</color>");
}

// A name from outside put into a colour tag shows as it is, in the tag's colour, on one line: its own
// tags, entities and line breaks take no effect once escaped.
TEST(RichTextTest, AnEscapedNameInsideATagShowsAsItIs) {
    const Color base = Color::White();
    struct Case {
        const char* name;
        const char* shown;
    };
    for (const Case& c :
         {Case{"<color=#FF0000FF>红", "<color=#FF0000FF>红"}, Case{"a</color>b", "a</color>b"},
          Case{"x\ny", "x y"}, Case{"x\r\ny", "x y"}, Case{"&lt;&amp;", "&lt;&amp;"}, Case{"普通", "普通"}}) {
        // Only the name is escaped, before it is joined to the tag. Left as it is, "a</color>b"
        // would close the outer tag early and put "b" in the base colour, and "&lt;&amp;" would
        // turn into "<&".
        const std::string rich = "<color=#00FF00FF>" + EscapeRichText(c.name) + "</color>";
        EXPECT_EQ(ParseRichText(rich, base), (std::vector<TextRun>{{c.shown, Color::Green(), 0}})) << c.name;
    }
    // Entities stand for their characters only in rich text.
    EXPECT_EQ(ParseRichText("a&lt;b&amp;c", base).front().text, "a<b&c");
    EXPECT_EQ(ParseRichText("a&lt;b", base, false).front().text, "a&lt;b");
}

TEST_F(UiTest, PreferredSizesComeFromTheFontAndLeaveTagsOut) {
    // The element is only 10 x 10, so a preferred size taken from its rectangle instead of its
    // text would fail below.
    auto text = Element("T", {0, 0}, {10, 10})->AddComponent<Text>();
    text->SetFontSize(24);
    text->SetText("<color=#FF0000FF>你好</color>world");
    // Measured as one untagged string: the colour change in the middle must not add any width.
    const float plain = TextMetrics::MeasureWidth("你好world", 24);
    EXPECT_GT(plain, TextMetrics::MeasureWidth("你好", 24));
    EXPECT_FLOAT_EQ(text->GetPreferredWidth(), plain);
    // Chinese glyphs are square in this font: two of them about two ems.
    EXPECT_NEAR(TextMetrics::MeasureWidth("你好", 24), 48.0f, 4.0f);
    // The "\r\n" counts as one break, so the height is two lines, and the longer first line alone
    // decides the width.
    text->SetText("长的一行文字\r\n短");
    EXPECT_FLOAT_EQ(text->GetPreferredWidth(), TextMetrics::MeasureWidth("长的一行文字", 24));
    EXPECT_FLOAT_EQ(text->GetPreferredHeight(), 2.0f * TextMetrics::LineHeight(24));
    EXPECT_TRUE(TextMetrics::HasGlyphs("登录 密码不正确 123 abc，。！"));
    // Receives the characters that have no glyph; "a" and "b" have one, so only the emoji may be
    // reported.
    std::u32string missing;
    EXPECT_FALSE(TextMetrics::HasGlyphs("a\U0001F600b", &missing)) << "the font has no emoji";
    EXPECT_EQ(missing, U"\U0001F600");
}

// Where each child's rectangle ends up, as (x, y) of its upper-left corner below the parent's upper-left.
std::vector<Vector2> Placed(const engine::Handle<engine::GameObject>& parent) {
    std::vector<Vector2> at;
    const Rect p = parent->GetComponent<RectTransform>()->GetCanvasRect();
    for (const auto& child : parent->GetChildren()) {
        // Hidden children take no slot in a layout, so they are left out here to keep the indices
        // in step with the expected lists.
        if (!child->IsActiveSelf()) {
            continue;
        }
        const Rect r = child->GetComponent<RectTransform>()->GetCanvasRect();
        // Canvas y grows upwards while the expected offsets count downwards, so y is the distance
        // between the two top edges. For a parent whose top is at 500 and a child whose top is at
        // 493 it is 7.
        at.push_back({r.x - p.x, p.YMax() - r.YMax()});
    }
    return at;
}

TEST_F(UiTest, RowsColumnsAndGridsPlaceVisibleChildrenInSiblingOrder) {
    struct Case {
        const char* name;
        LayoutKind kind;
        GridConstraint constraint;
        int count;
        std::vector<Vector2> expected;
    };
    // Children of 30 x 20 (the second one hidden), padding 5 left and 7 top, spacing 4 x 2, cells 10 x 10.
    const std::vector<Case> cases = {
        {"row", LayoutKind::Row, GridConstraint::Flexible, 0, {{5, 7}, {39, 7}, {73, 7}}},
        {"column", LayoutKind::Column, GridConstraint::Flexible, 0, {{5, 7}, {5, 29}, {5, 51}}},
        {"two columns", LayoutKind::Grid, GridConstraint::FixedColumnCount, 2, {{5, 7}, {19, 7}, {5, 19}}},
        {"two rows", LayoutKind::Grid, GridConstraint::FixedRowCount, 2, {{5, 7}, {5, 19}, {19, 7}}},
        {"flexible 30 wide", LayoutKind::Grid, GridConstraint::Flexible, 0, {{5, 7}, {19, 7}, {5, 19}}},
    };
    // A row steps by 30 + 4, giving 5, 39, 73, and runs past the panel rather than shrinking. A
    // column steps by 20 + 2, giving 7, 29, 51. Grids step by the cell, not the child: 10 + 4
    // across and 10 + 2 down. A fixed row count fills downwards first, the other grids across
    // first.
    for (const Case& c : cases) {
        // The width of 39 sets the flexible grid's columns: after 5 of padding 34 remain, two
        // cells need 10 + 4 + 10 = 24 and three would need 38, so the third child wraps.
        auto panel = Element(c.name, {400, 400}, {5 + 30 + 4, 200});
        auto layout = panel->AddComponent<LayoutGroup>(c.kind);
        layout->padding = {5, 0, 7, 0};
        layout->spacing = {4, 2};
        layout->cellSize = {10, 10};
        layout->constraint = c.constraint;
        layout->constraintCount = c.count;
        for (int i = 0; i < 4; ++i) {
            auto child = Element("C" + std::to_string(i), {0, 0}, {30, 20}, panel);
            // Pivots differ between siblings and are off centre, so a layout that placed pivots
            // instead of edges would miss the expected corners.
            child->GetComponent<RectTransform>()->SetPivot({static_cast<float>(i % 2), 0.25f});
            if (i == 1) {
                child->SetActive(false);
            }
        }
        host.Step();
        const auto placed = Placed(panel);
        // Must stop on a mismatch, because the loop below uses the same index for both lists.
        ASSERT_EQ(placed.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].x, c.expected[i].x, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(placed[i].y, c.expected[i].y, 1e-3f) << c.name << " child " << i;
        }
        // The panel is destroyed and stepped away so that the next case starts on an empty canvas.
        panel->Destroy();
        host.Step();
    }
}

TEST_F(UiTest, FittersSizeToNestedLayoutsAndTextsBeforeDrawing) {
    auto list = Element("List", {640, 360}, {10, 10});
    auto column = list->AddComponent<LayoutGroup>(LayoutKind::Column);
    column->spacing = {0, 10};
    column->padding = {0, 0, 5, 5};
    // Only the horizontal mode is set on the three fitters, yet the checks below expect the
    // heights to follow the content too.
    list->AddComponent<ContentSizeFitter>()->horizontal = FitMode::PreferredSize;
    // The row starts at 1 x 1 and gets its real size from its own fitter. The list's size depends
    // on it, so the inner elements have to be settled before the outer one, all within a single
    // step.
    auto row = Element("Row", {0, 0}, {1, 1}, list);
    row->AddComponent<LayoutGroup>(LayoutKind::Row)->spacing = {6, 0};
    row->AddComponent<ContentSizeFitter>()->horizontal = FitMode::PreferredSize;
    Element("A", {0, 0}, {50, 30}, row);
    Element("B", {0, 0}, {70, 40}, row);
    auto label = Element("Label", {0, 0}, {1, 1}, list);
    auto text = label->AddComponent<Text>();
    text->SetText("第一行\n第二行");
    auto fit = label->AddComponent<ContentSizeFitter>();
    fit->horizontal = FitMode::PreferredSize;
    host.Step();

    const Vector2 rowSize = row->GetComponent<RectTransform>()->GetSize();
    // 50 + 6 + 70 across, and the taller of 30 and 40 for the height.
    EXPECT_NEAR(rowSize.x, 126.0f, 1e-3f);
    EXPECT_NEAR(rowSize.y, 40.0f, 1e-3f);
    const Vector2 labelSize = label->GetComponent<RectTransform>()->GetSize();
    EXPECT_FLOAT_EQ(labelSize.x, text->GetPreferredWidth());
    EXPECT_FLOAT_EQ(labelSize.y, text->GetPreferredHeight());
    const Vector2 listSize = list->GetComponent<RectTransform>()->GetSize();
    // Top padding, row, spacing, label and bottom padding are added up, while the width is that of
    // the wider child.
    EXPECT_NEAR(listSize.y, 5 + 40 + 10 + labelSize.y + 5, 1e-3f);
    EXPECT_NEAR(listSize.x, std::max(126.0f, labelSize.x), 1e-3f);
}

TEST_F(UiTest, LocalizedTextAppliesOnEnableAndOnLanguageChange) {
    std::string language = "zh-CN";
    // The resolver is shared by all localized texts and holds a reference to the local string, so
    // changing the string changes its answers without setting it again.
    LocalizedText::SetResolver([&language](std::string_view term) {
        return language == "zh-CN" ? "开始" : std::string("Start:") + std::string(term);
    });
    auto label = Element("Label", {0, 0}, {10, 10});
    auto text = label->AddComponent<Text>();
    label->SetActive(false);
    // Added while the object is inactive, so the term is not looked up yet and the text stays
    // empty until activation.
    label->AddComponent<LocalizedText>("主界面/开始");
    EXPECT_EQ(text->GetText(), "");
    label->SetActive(true);
    EXPECT_EQ(text->GetText(), "开始");
    language = "en";
    // Changing the language does not touch texts already shown; this call makes the enabled ones
    // look their term up again.
    LocalizedText::NotifyLanguageChanged();
    EXPECT_EQ(text->GetText(), "Start:主界面/开始");
    // Must run before the local string goes out of scope, or the shared resolver would keep a
    // dangling reference. An ASSERT added above would skip it on failure.
    LocalizedText::SetResolver(nullptr);
}

} // namespace
