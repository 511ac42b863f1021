// The shipped font covers what the content shows: every term and text of the localisation tables and
// every character of the authored tables and templates.

#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

// Checks the text of the content folder, read from the source tree at run time, against the glyphs
// the UI font has. One test parses the localisation JSON and checks its keys and string values;
// the other checks the raw contents of the .csv, .xml and .txt files, markup included. Both print
// the characters without a glyph through Hex, and both count their files, so an empty folder
// cannot pass.
const std::filesystem::path kContent =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";

// Binary mode leaves the bytes as they are, so a byte order mark still reaches the caller, who has
// to remove it.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Code points come out in lower-case hex without padding, so é reads " U+e9"; an empty list gives
// an empty string.
std::string Hex(const std::u32string& missing) {
    std::ostringstream out;
    for (const char32_t c : missing) {
        out << " U+" << std::hex << static_cast<unsigned>(c);
    }
    return out.str();
}

TEST(FontCoverageTest, EveryLocalisationTermHasGlyphs) {
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "Localization")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++tables;
        const auto terms = nlohmann::json::parse(ReadAll(entry.path()));
        ASSERT_TRUE(terms.is_object()) << entry.path();
        for (const auto& [key, value] : terms.items()) {
            std::u32string missing;
            // EXPECT rather than ASSERT, so that one run lists every failing term.
            EXPECT_TRUE(engine::ui::TextMetrics::HasGlyphs(key, &missing)) << key << Hex(missing);
            if (value.is_string()) {
                EXPECT_TRUE(engine::ui::TextMetrics::HasGlyphs(value.get<std::string>(), &missing))
                    << key << ": " << value.get<std::string>() << Hex(missing);
            }
        }
    }
    EXPECT_GT(tables, 0) << "no localisation table under " << kContent;
}

TEST(FontCoverageTest, EveryLiteralTextOfTheContentHasGlyphs) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kContent)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".csv" && extension != ".xml" && extension != ".txt")) {
            continue;
        }
        ++files;
        std::string text = ReadAll(entry.path());
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.erase(0, 3); // the byte order mark is not shown
        }
        std::u32string missing;
        EXPECT_TRUE(engine::ui::TextMetrics::HasGlyphs(text, &missing)) << entry.path() << Hex(missing);
    }
    EXPECT_GT(files, 10);
}

} // namespace
