#pragma once

// Rich text: the colour tags "<color=#RRGGBBAA>...</color>" (or "#RRGGBB") cut a text into runs of one
// colour; "\n" and "\r\n" end lines. A tag that cannot be read stays in the text as it is. "&lt;" and
// "&amp;" stand for "<" and "&", so that a text from outside (a player's name) can be put into rich text
// through EscapeRichText without its own tags or line breaks taking effect.

#include "engine/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
} // namespace engine

namespace engine::ui {

struct TextRun {
    std::string text;
    Color color;
    int line = 0;
    bool operator==(const TextRun&) const = default;
};

// The runs of `text` drawn in `base` colour; with `rich` off the tags are plain text.
std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool rich = true);

// `text` made safe to put into rich text: "<" and "&" are written as "&lt;" and "&amp;", and line
// breaks become spaces, so the text shows as it is on one line.
std::string EscapeRichText(std::string_view text);

// The runs cut into more lines so that each fits `width` at `size` points (TextMetrics): a line may break
// between any two Chinese, Japanese or Korean characters, before or after one of them, and after spaces;
// a Latin word is kept whole unless it is wider than the line by itself, and then it breaks between
// characters. Closing punctuation stays with what comes before it and opening punctuation with what
// follows. The spaces where a line breaks are dropped. `lines` is the number of lines before (the
// text's line breaks plus one; empty lines stay); on return it is the number after.
std::vector<TextRun> WrapRuns(const std::vector<TextRun>& runs, float width, int size, int& lines);

// Measures text through SDL2_ttf in the font the window draws it in: the presentation's font asset
// kFontAsset when the engine's resources hold one (the engine chooses at its start), else the system's
// copy of the shipped font, WenQuanYi Micro Hei (the repository carries no copy of the font file; it
// comes with the system's fonts-wqy-microhei package).
class TextMetrics {
public:
    static constexpr std::string_view kFontAsset = "Fonts/Main";

    // Width in pixels of one line at `size` points.
    static float MeasureWidth(std::string_view utf8, int size);
    // The distance between the baselines of two lines at `size` points.
    static float LineHeight(int size);
    // Whether the font has a glyph for every character of `utf8` (line breaks aside).
    static bool HasGlyphs(std::string_view utf8, std::u32string* missing = nullptr);
    // The font file in use.
    static std::string FontFile();
    // Uses `file` for every text from now on; empty for the system copy of the shipped font. A file that
    // SDL2_ttf cannot open is reported once and the system copy is used.
    static void SetFontFile(std::string file);
    // The font asset of `resources` when it has one, else the system copy.
    static void UseFontOf(Resources& resources);
};

} // namespace engine::ui
