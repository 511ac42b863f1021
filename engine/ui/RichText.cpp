#include "engine/ui/RichText.h"

#include "engine/Console.h"

#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <mutex>

namespace engine::ui {
namespace {

constexpr std::string_view kOpenTag = "<color=";
constexpr std::string_view kCloseTag = "</color>";
constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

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

// The open fonts by size; SDL2_ttf is started once and kept for the program's life.
class FontCache {
public:
    static FontCache& Get() {
        static FontCache cache;
        return cache;
    }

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
        TTF_Font* font = TTF_OpenFont(kFontFile, size);
        if (font == nullptr) {
            if (!mReported) {
                Console::Error(std::string("TextMetrics: the font '") + kFontFile +
                               "' cannot be opened: " + TTF_GetError());
                mReported = true;
            }
            return nullptr;
        }
        mFonts.emplace(size, FontPtr(font));
        return font;
    }

private:
    struct CloseFont {
        void operator()(TTF_Font* font) const {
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
    std::map<int, FontPtr> mFonts;
};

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

} // namespace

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
        if (rich && c == '<') {
            const std::string_view rest = text.substr(at);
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
                    if (parsed) {
                        Append(runs, text.substr(start, at - start), colors.back(), line);
                        colors.push_back(*parsed);
                        at += end + 1;
                        start = at;
                        continue;
                    }
                }
            }
        }
        ++at;
    }
    Append(runs, text.substr(start), colors.back(), line);
    return runs;
}

float TextMetrics::MeasureWidth(std::string_view utf8, int size) {
    if (utf8.empty()) {
        return 0.0f;
    }
    TTF_Font* font = FontCache::Get().At(size);
    if (font == nullptr) {
        return static_cast<float>(utf8.size() * static_cast<std::size_t>(size)) * 0.5f;
    }
    int width = 0;
    int height = 0;
    const std::string copy(utf8);
    if (TTF_SizeUTF8(font, copy.c_str(), &width, &height) != 0) {
        return 0.0f;
    }
    return static_cast<float>(width);
}

float TextMetrics::LineHeight(int size) {
    TTF_Font* font = FontCache::Get().At(size);
    return font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(size);
}

bool TextMetrics::HasGlyphs(std::string_view utf8, std::u32string* missing) {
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
                missing->push_back(cp);
            }
        }
    }
    return all;
}

std::string TextMetrics::FontFile() {
    return kFontFile;
}

} // namespace engine::ui
