/*
 * Turns marked-up text into coloured runs, breaks them into lines of a given width and measures
 * text with SDL2_ttf. ParseRichText numbers its runs by text line; WrapRuns cuts these into
 * unbreakable pieces, and LineFiller numbers the result by output line, measuring through
 * TextMetrics. The measurements come from one FontCache for the program, so a change of font file
 * affects later wraps and leaves runs already wrapped as they are. Blank lines have no run, which
 * is why WrapRuns takes and returns a line count.
 */
#include "engine/ui/RichText.h"

#include "engine/Console.h"
#include "engine/Font.h"
#include "engine/Resources.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace engine::ui {
namespace {

constexpr std::string_view kOpenTag = "<color=";
constexpr std::string_view kCloseTag = "</color>";
constexpr std::string_view kLessThan = "&lt;";
constexpr std::string_view kAmpersand = "&amp;";
constexpr const char* kSystemFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Joins a piece to the last run when line and colour agree, so entities and tags that change no
// colour do not split the text. An empty piece adds nothing, so a blank line shows merely as a gap
// in the line numbers.
void Append(std::vector<TextRun>& runs, std::string_view piece, Color color, int line) {
    if (piece.empty()) {
        return;
    }
    if (!runs.empty() && runs.back().line == line && runs.back().color == color) {
        runs.back().text += piece;
        return;
    }
    runs.push_back({std::string(piece), color, line});
}

// The open fonts by size, of the font file in use; SDL2_ttf is started once and kept for the program's
// life.
class FontCache {
public:
    static FontCache& Get() {
        static FontCache cache;
        return cache;
    }

    // The cache keeps ownership of the font: the pointer holds until SetFile changes to another
    // file, so it is to be fetched for each use and not stored.
    TTF_Font* At(int size) {
        std::lock_guard lock(mMutex);
        if (!mReady) {
            return nullptr;
        }
        size = std::max(size, 1);
        auto found = mFonts.find(size);
        if (found != mFonts.end()) {
            return found->second.get();
        }
        TTF_Font* font = TTF_OpenFont(mFile.c_str(), size);
        if (font == nullptr && mFile != kSystemFontFile) {
            // A font asset SDL2_ttf cannot read: the texts still show, in the system copy.
            if (!mReported) {
                Console::Error("TextMetrics: the font '" + mFile + "' cannot be opened (" + TTF_GetError() +
                               "); the system copy of the shipped font is used");
                mReported = true;
            }
            // The switch lasts until SetFile names another file: further sizes open the system
            // copy directly, and File answers its path.
            mFile = kSystemFontFile;
            font = TTF_OpenFont(mFile.c_str(), size);
        }
        if (font == nullptr) {
            if (!mReported) {
                Console::Error("TextMetrics: the font '" + mFile + "' cannot be opened: " + TTF_GetError());
                mReported = true;
            }
            return nullptr;
        }
        mFonts.emplace(size, FontPtr(font));
        return font;
    }

    std::string File() {
        std::lock_guard lock(mMutex);
        return mFile;
    }

    void SetFile(std::string file) {
        std::lock_guard lock(mMutex);
        if (file.empty()) {
            file = kSystemFontFile;
        }
        // Setting the file already in use keeps the open fonts. Another file closes them all,
        // since the map is keyed by size alone, and allows one new error report.
        if (file != mFile) {
            mFile = std::move(file);
            mFonts.clear();
            mReported = false;
        }
    }

private:
    struct CloseFont {
        void operator()(TTF_Font* font) const {
            // The cache is a static and goes at program exit; if SDL2_ttf has been shut down by
            // then, its fonts may no longer be closed.
            if (TTF_WasInit() != 0) {
                TTF_CloseFont(font);
            }
        }
    };
    using FontPtr = std::unique_ptr<TTF_Font, CloseFont>;

    FontCache() {
        mReady = TTF_WasInit() != 0 || TTF_Init() == 0;
        if (!mReady) {
            Console::Error(std::string("TextMetrics: SDL2_ttf cannot start: ") + TTF_GetError());
        }
    }

    std::mutex mMutex;
    bool mReady = false;
    bool mReported = false;
    std::string mFile = kSystemFontFile;
    std::map<int, FontPtr> mFonts;
};

// Decodes the UTF-8 character at `at`, which must lie inside the text, and moves past it. E4 BD A0
// gives 4, then 0x13D, then 0x4F60. At least one byte is consumed even on bad input, so the
// callers' loops end; a broken sequence answers U+FFFD, and the byte that broke it is read next as
// a new lead.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        return lead;
    }
    if ((lead >> 5) == 0x6) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead >> 4) == 0xE) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead >> 3) == 0x1E) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
        ++at;
    }
    return cp;
}

bool IsCjk(char32_t cp) {
    // The first range also holds the ideographic space 0x3000, which WrapRuns takes out again to
    // treat as a space.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

bool IsClosing(char32_t cp) {
    static constexpr std::u32string_view kClosing = U"，。、；：？！）」』】》〉”’…,.;:?!)]}";
    return kClosing.find(cp) != std::u32string_view::npos;
}

bool IsOpening(char32_t cp) {
    static constexpr std::u32string_view kOpening = U"（「『【《〈“‘([{";
    return kOpening.find(cp) != std::u32string_view::npos;
}

// One character of a line with its colour.
struct Glyph {
    std::string bytes;
    Color color;
    bool space = false;
    bool cjk = false;
};

// Greedy filling of the lines of one text line.
class LineFiller {
public:
    LineFiller(float width, int size, int firstLine, std::vector<TextRun>& out)
        : mWidth(width)
        , mSize(size)
        , mLine(firstLine)
        , mOut(out) {}

    // Places a piece that may not be split (a word, one CJK character, a run of spaces).
    void Place(const std::vector<Glyph>& piece) {
        if (piece.empty()) {
            return;
        }
        const bool spaces = piece.front().space;
        // Breaking on an empty line is avoided, as it would leave a blank line ahead of a piece
        // that is too wide anyway.
        if (!mCurrent.empty() && !Fits(piece)) {
            Break();
        }
        // Spaces that open the text line itself are kept as an indent, since mWrapped is still
        // false there.
        if (mCurrent.empty() && mWrapped && spaces) {
            return; // a wrapped line neither ends nor begins with the spaces it broke at
        }
        if (Fits(piece)) {
            Append(piece);
            return;
        }
        // Wider than a whole line: character by character.
        for (const Glyph& glyph : piece) {
            // A glyph wider than the whole line is still placed on an empty one, so no text is
            // lost at a narrow width.
            if (!mCurrent.empty() && !Fits({glyph})) {
                Break();
            }
            Append({glyph});
        }
    }

    // Ends the text line; answers the number of lines it took.
    int Finish(int firstLine) {
        // Spaces at the end of the text line stay, unlike those at a break. A line without pieces
        // still counts as one, which keeps blank lines in the text.
        Flush();
        return mLine - firstLine + 1;
    }

private:
    bool Fits(const std::vector<Glyph>& piece) const {
        // Measures the whole line with the piece added, not a sum of widths, because kerning and
        // rounding make the two differ. The small tolerance absorbs float error in the width.
        std::string text = mText;
        for (const Glyph& glyph : piece) {
            text += glyph.bytes;
        }
        return TextMetrics::MeasureWidth(text, mSize) <= mWidth + 0.01f;
    }
    void Append(const std::vector<Glyph>& piece) {
        for (const Glyph& glyph : piece) {
            mCurrent.push_back(glyph);
            mText += glyph.bytes;
        }
    }
    void Break() {
        // Pops from mCurrent alone; mText is longer for a moment, until Flush clears both.
        while (!mCurrent.empty() && mCurrent.back().space) {
            mCurrent.pop_back();
        }
        Flush();
        ++mLine;
        mWrapped = true;
    }
    void Flush() {
        for (const Glyph& glyph : mCurrent) {
            Append(mOut, glyph.bytes, glyph.color, mLine);
        }
        mCurrent.clear();
        mText.clear();
    }
    // The member Append above hides the free function of the same name within the class, so Flush
    // needs this one.
    static void Append(std::vector<TextRun>& runs, std::string_view piece, Color color, int line) {
        if (!runs.empty() && runs.back().line == line && runs.back().color == color) {
            runs.back().text += piece;
            return;
        }
        runs.push_back({std::string(piece), color, line});
    }

    float mWidth;
    int mSize;
    int mLine;
    bool mWrapped = false;
    std::vector<Glyph> mCurrent;
    // The bytes of mCurrent as one string, kept alongside it for measuring.
    std::string mText;
    std::vector<TextRun>& mOut;
};

} // namespace

// On entry `lines` is the number of text lines, raised if the runs reach further; on return it is
// the number of output lines. Three text lines, the first wrapping in two and the second blank,
// come back as 4. The runs must be in ascending line order, because `at` moves through them once.
std::vector<TextRun> WrapRuns(const std::vector<TextRun>& runs, float width, int size, int& lines) {
    std::vector<TextRun> out;
    if (!runs.empty()) {
        lines = std::max(lines, runs.back().line + 1);
    }
    int next = 0; // the first output line of the text line being filled
    std::size_t at = 0;
    for (int line = 0; line < lines; ++line) {
        // The glyphs of this text line, cut into unbreakable pieces.
        std::vector<std::vector<Glyph>> pieces;
        // Kept, like the pieces, across the runs of a line, so a change of colour inside a word or
        // after a bracket allows no break there.
        bool opened = false;
        for (; at < runs.size() && runs[at].line == line; ++at) {
            const std::string& text = runs[at].text;
            std::size_t i = 0;
            while (i < text.size()) {
                const std::size_t start = i;
                const char32_t cp = NextCodePoint(text, i);
                Glyph glyph{text.substr(start, i - start), runs[at].color,
                            cp == U' ' || cp == U'\t' || cp == 0x3000, IsCjk(cp) && cp != 0x3000};
                // Closing punctuation never begins a line and opening punctuation never ends one.
                const bool joins =
                    !pieces.empty() &&
                    ((!glyph.cjk && !pieces.back().back().cjk && pieces.back().back().space == glyph.space) ||
                     (IsClosing(cp) && !pieces.back().back().space) || opened);
                // Set after `joins` is worked out, which needs to know whether the glyph before
                // this one was opening.
                opened = IsOpening(cp);
                if (joins) {
                    pieces.back().push_back(std::move(glyph));
                } else {
                    pieces.push_back({std::move(glyph)});
                }
            }
        }
        LineFiller filler(width, size, next, out);
        for (const auto& piece : pieces) {
            filler.Place(piece);
        }
        // The next text line starts below all the lines this one took.
        next += filler.Finish(next);
    }
    lines = next;
    return out;
}

// Makes a text come out of ParseRichText as it reads, on one line. The ampersand needs escaping as
// well, or a text that holds "&lt;" would come out as "<"; a '>' has a meaning only after an
// opened tag and stays as it is.
std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '<') {
            out += kLessThan;
        } else if (c == '&') {
            out += kAmpersand;
        } else if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            // one break, one space
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// `start` to `at` is text not yet appended; each token first appends it with the colour and line
// that held before, then changes them. Colours nest as a stack and carry over line breaks, so an
// unclosed tag colours the rest. With `rich` false, tags and entities stay as plain text. A '\r'
// without '\n' is an ordinary character.
std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool rich) {
    std::vector<TextRun> runs;
    std::vector<Color> colors{base};
    int line = 0;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            Append(runs, text.substr(start, at - start), colors.back(), line);
            ++line;
            at += 2;
            start = at;
            continue;
        }
        if (c == '\n') {
            Append(runs, text.substr(start, at - start), colors.back(), line);
            ++line;
            start = ++at;
            continue;
        }
        if (rich && c == '&') {
            const std::string_view rest = text.substr(at);
            const std::string_view* entity = rest.starts_with(kLessThan)    ? &kLessThan
                                             : rest.starts_with(kAmpersand) ? &kAmpersand
                                                                            : nullptr;
            if (entity != nullptr) {
                Append(runs, text.substr(start, at - start), colors.back(), line);
                // The decoded character goes straight to the runs and is not scanned again, so an
                // escaped '<' cannot open a tag.
                Append(runs, entity == &kLessThan ? "<" : "&", colors.back(), line);
                at += entity->size();
                start = at;
                continue;
            }
        }
        if (rich && c == '<') {
            const std::string_view rest = text.substr(at);
            // The base colour is never popped, so colors.back() stays valid; a closing tag without
            // an opened one shows as text.
            if (rest.starts_with(kCloseTag) && colors.size() > 1) {
                Append(runs, text.substr(start, at - start), colors.back(), line);
                colors.pop_back();
                at += kCloseTag.size();
                start = at;
                continue;
            }
            if (rest.starts_with(kOpenTag)) {
                const std::size_t end = rest.find('>');
                if (end != std::string_view::npos) {
                    const auto parsed = Color::ParseHex(rest.substr(kOpenTag.size(), end - kOpenTag.size()));
                    // A colour that does not parse, or a tag without its '>', falls through and
                    // shows as typed.
                    if (parsed) {
                        Append(runs, text.substr(start, at - start), colors.back(), line);
                        colors.push_back(*parsed);
                        // `end` counts from the '<', so this steps just past the '>'.
                        at += end + 1;
                        start = at;
                        continue;
                    }
                }
            }
        }
        ++at;
    }
    // After a final line break this piece is empty and adds no run, so the last blank line is not
    // visible in the result.
    Append(runs, text.substr(start), colors.back(), line);
    return runs;
}

float TextMetrics::MeasureWidth(std::string_view utf8, int size) {
    if (utf8.empty()) {
        return 0.0f;
    }
    TTF_Font* font = FontCache::Get().At(size);
    if (font == nullptr) {
        // An estimate without a font: half the size per byte, so 4 bytes at size 20 give 40. It
        // counts bytes, and a three-byte CJK character takes one and a half sizes.
        return static_cast<float>(utf8.size() * static_cast<std::size_t>(size)) * 0.5f;
    }
    int width = 0;
    int height = 0;
    // SDL2_ttf wants a terminated string, which a string_view does not promise.
    const std::string copy(utf8);
    if (TTF_SizeUTF8(font, copy.c_str(), &width, &height) != 0) {
        return 0.0f;
    }
    return static_cast<float>(width);
}

float TextMetrics::LineHeight(int size) {
    TTF_Font* font = FontCache::Get().At(size);
    // Without a font the size itself stands in for the line height.
    return font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(size);
}

bool TextMetrics::HasGlyphs(std::string_view utf8, std::u32string* missing) {
    // Whether a font has a glyph does not depend on the size, so one fixed size serves for the
    // question.
    TTF_Font* font = FontCache::Get().At(16);
    if (font == nullptr) {
        return false;
    }
    bool all = true;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, at);
        if (cp == U'\n' || cp == U'\r' || cp == U'\t') {
            continue;
        }
        if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) == 0) {
            all = false;
            if (missing != nullptr) {
                // Appends without clearing, and a character missing twice is listed twice. Without
                // a font the answer is false and the list stays untouched.
                missing->push_back(cp);
            }
        }
    }
    return all;
}

std::string TextMetrics::FontFile() {
    return FontCache::Get().File();
}

void TextMetrics::SetFontFile(std::string file) {
    FontCache::Get().SetFile(std::move(file));
}

void TextMetrics::UseFontOf(Resources& resources) {
    const auto font = resources.Load<Font>(kFontAsset);
    // A font asset that does not load gives an empty name, which FontCache::SetFile turns into the
    // system copy.
    SetFontFile(font ? font->GetFile().string() : std::string());
}

} // namespace engine::ui
