/*
 * Connects the engine to SDL: draw lists are painted into a window or a memory surface, sound
 * events go to SDL_mixer, and SDL's events become an InputState. Pictures, sounds, fonts and
 * rendered texts are made on first use and kept in caches that the backend owns. A picture, sound
 * or font that fails to load is cached as null, so it is neither retried nor reported each frame.
 * Screen coordinates and images have y up on the engine's side and y down on SDL's, so both
 * directions of traffic flip them. The constructor has to bring up SDL before any cache can fill,
 * and the destructor empties the caches before it shuts SDL down.
 */
#include "engine/sdl/SdlBackend.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SoundClip.h"
#include "engine/Sprite.h"
#include "engine/ui/RichText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace engine::sdl {
namespace {

// Clamps before scaling, so values outside 0 to 1 saturate instead of wrapping round in the byte:
// 1.5 gives 255, and 0.5 gives 127.5, rounded to 128.
std::uint8_t Byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Letters and digits are mapped by their offset from the first one, which needs KeyCode to keep A
// to Z and Alpha0 to Alpha9 consecutive and in order. Both Enter keys become Return. A key not
// listed gives None, which Poll ignores.
KeyCode KeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    switch (key) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    default:
        return KeyCode::None;
    }
}

// Our rectangles have y up from the bottom; SDL's have y down from the top.
SDL_Rect ToSdl(const Rect& rect, int screenHeight) {
    // Each edge is rounded by itself and the size is taken from the rounded edges, so rectangles
    // that share an edge still meet without a gap. XMin 10.4 and XMax 20.6 give x 10 and width 11;
    // on a screen 600 high, YMax 100 gives top 500.
    const int x0 = static_cast<int>(std::lround(rect.XMin()));
    const int x1 = static_cast<int>(std::lround(rect.XMax()));
    const int top = screenHeight - static_cast<int>(std::lround(rect.YMax()));
    const int bottom = screenHeight - static_cast<int>(std::lround(rect.YMin()));
    return {x0, top, x1 - x0, bottom - top};
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace

void SdlBackend::TextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

void SdlBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

void SdlBackend::FontDeleter::operator()(TTF_Font* font) const {
    TTF_CloseFont(font);
}

// Gives the font at one size, opening it on the first request. Returns null when SDL2_ttf is not
// running or the file cannot be opened; DrawText then draws nothing.
TTF_Font* SdlBackend::FontAt(int size) {
    if (TTF_WasInit() == 0) {
        return nullptr;
    }
    // The font the texts are measured in: the presentation's font asset or the system copy.
    const std::string file = ui::TextMetrics::FontFile();
    // A changed font file makes both caches stale. The rendered texts must go too, because their
    // keys hold size, colour and text but not the font file.
    if (file != mFontFile) {
        mTexts.clear();
        mFonts.clear();
        mFontFile = file;
    }
    if (auto found = mFonts.find(size); found != mFonts.end()) {
        return found->second.get();
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    // All sizes share the one key "font", so a bad file is reported once and not again for every
    // size.
    if (font == nullptr && mMissing.insert("font").second) {
        Console::Error("SdlBackend: the font cannot be opened: " + std::string(TTF_GetError()));
    }
    // A null is stored as well, so a size that failed is not opened again on every draw.
    mFonts.emplace(size, FontPtr(font));
    return font;
}

// Without video or a renderer the backend cannot work, so those failures throw. Failing fonts or
// audio are only reported, and the backend runs on without texts or sounds.
SdlBackend::SdlBackend(SdlOptions options)
    : mOptions(std::move(options))
    , mSize(mOptions.size) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("SDL video cannot start: ") + SDL_GetError());
    }
    // Offscreen, a software renderer paints straight into a surface in memory and no window is
    // made.
    if (mOptions.offscreen) {
        mSurface = SDL_CreateRGBSurfaceWithFormat(0, mSize.width, mSize.height, 32, SDL_PIXELFORMAT_RGBA32);
        mRenderer = mSurface != nullptr ? SDL_CreateSoftwareRenderer(mSurface) : nullptr;
    } else {
        mWindow = SDL_CreateWindow(mOptions.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   mSize.width, mSize.height, SDL_WINDOW_SHOWN);
        mRenderer = mWindow != nullptr ? SDL_CreateRenderer(mWindow, -1, 0) : nullptr;
        // The first attempt lets SDL choose a driver; if that fails, the software renderer is
        // tried on the same window.
        if (mWindow != nullptr && mRenderer == nullptr) {
            mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (mRenderer == nullptr) {
        // The message is copied first, since the cleanup calls below may replace SDL's error text.
        // The cleanup is done by hand because a destructor does not run for an object whose
        // constructor throws.
        const std::string reason = SDL_GetError();
        if (mWindow != nullptr) {
            SDL_DestroyWindow(mWindow);
        }
        if (mSurface != nullptr) {
            SDL_FreeSurface(mSurface);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("SDL renderer cannot start: " + reason);
    }
    // SDL's default for fills is to ignore alpha; this makes translucent rectangles and triangles
    // blend with what is behind them.
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    IMG_Init(IMG_INIT_PNG);
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Console::Error(std::string("SdlBackend: SDL2_ttf cannot start, texts are not drawn: ") +
                       TTF_GetError());
    }
    if (mOptions.audio) {
        // The order matters: the mixer is opened only once SDL's audio subsystem is up. mAudioOpen
        // becomes true only when both succeed, and every later mixer call for playing or closing
        // depends on it.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
            Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
            mAudioOpen = true;
            Mix_AllocateChannels(std::max(mOptions.channels, 1));
        } else {
            Console::Warning(std::string("SdlBackend: no audio device, sounds are not played: ") +
                             SDL_GetError());
        }
    }
    // Text input produces the SDL_TEXTINPUT events that Poll collects; offscreen there is no
    // window to type into.
    if (!mOptions.offscreen) {
        SDL_StartTextInput();
    }
    mInput.mousePresent = true;
}

// Tears down in order of dependence. Textures belong to the renderer and chunks to the open mixer,
// so the caches are emptied first; the renderer then goes before the window or surface it draws
// into.
SdlBackend::~SdlBackend() {
    mTexts.clear();
    mTextures.clear();
    mFileTextures.clear();
    mChunks.clear();
    mFonts.clear();
    if (mAudioOpen) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_DestroyRenderer(mRenderer);
    if (mWindow != nullptr) {
        SDL_DestroyWindow(mWindow);
    }
    if (mSurface != nullptr) {
        SDL_FreeSurface(mSurface);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Finds the picture of a sprite asset by name and caches the result, null included. The texture
// stays owned by mTextures; a null tells the caller to draw the plain colour instead.
SDL_Texture* SdlBackend::SpriteTexture(const std::string& name) {
    if (auto found = mTextures.find(name); found != mTextures.end()) {
        return found->second.get();
    }
    Engine* engine = Engine::TryCurrent();
    const auto sprite = engine != nullptr ? engine->GetResources().Load<Sprite>(name) : nullptr;
    SDL_Texture* texture = nullptr;
    // The resources refuse a picture larger than Sprite::kMaxSide; a renderer with a smaller limit (the
    // software one has none) refuses more, before the pixels are decoded.
    SDL_RendererInfo info{};
    // A limit of 0 means the renderer sets none, so only positive limits are compared. With a
    // limit of 4096, a sprite 5000 wide is refused, while one of exactly 4096 passes.
    const bool tooLarge = sprite && SDL_GetRendererInfo(mRenderer, &info) == 0 &&
                          ((info.max_texture_width > 0 && sprite->GetWidth() > info.max_texture_width) ||
                           (info.max_texture_height > 0 && sprite->GetHeight() > info.max_texture_height));
    if (tooLarge) {
        Console::Warning("SdlBackend: the sprite '" + name + "' is larger than the renderer's textures (" +
                         std::to_string(info.max_texture_width) + "x" +
                         std::to_string(info.max_texture_height) + ")");
    } else if (sprite && !sprite->GetFile().empty()) {
        texture = IMG_LoadTexture(mRenderer, sprite->GetFile().string().c_str());
    }
    // mMissing is shared by sprites, files, sounds and the font; the prefix keeps a sprite and a
    // sound of the same name from silencing each other's warning.
    if (texture == nullptr && mMissing.insert("sprite:" + name).second) {
        Console::Warning("SdlBackend: the sprite '" + name + "' has no picture; drawn as its colour");
    }
    mTextures.emplace(name, TexturePtr(texture));
    return texture;
}

// Caches by file and not by sprite name, so sprites naming the same file share one texture. The
// name serves only the warning.
SDL_Texture* SdlBackend::FileTexture(const std::string& name, const std::string& file) {
    if (auto found = mFileTextures.find(file); found != mFileTextures.end()) {
        return found->second.get();
    }
    SDL_Texture* texture = IMG_LoadTexture(mRenderer, file.c_str());
    if (texture == nullptr && mMissing.insert("file:" + file).second) {
        Console::Warning("SdlBackend: the sprite '" + name + "' cannot be read from '" + file +
                         "'; drawn as its colour");
    }
    mFileTextures.emplace(file, TexturePtr(texture));
    return texture;
}

// Paints one whole frame: clear, world, then the interface items in list order, so later items
// cover earlier ones, and finally present.
void SdlBackend::Submit(const DrawList& frame) {
    // The render target and clip are renderer state that outlives a frame, so both are reset
    // before clearing.
    SDL_SetRenderTarget(mRenderer, nullptr);
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, 24, 26, 32, 255);
    SDL_RenderClear(mRenderer);
    // The world painter asks back for each texture it needs; a given file takes precedence over
    // the sprite name.
    mWorld.Paint(frame, mRenderer, mSize.width, mSize.height,
                 [this](const std::string& sprite, const std::string& file) {
                     return file.empty() ? SpriteTexture(sprite) : FileTexture(sprite, file);
                 });
    for (const UiDrawItem& item : frame.ui) {
        // An item without a clip must lift the one left by the item before it.
        if (item.clip) {
            const SDL_Rect clip = ToSdl(*item.clip, mSize.height);
            SDL_RenderSetClipRect(mRenderer, &clip);
        } else {
            SDL_RenderSetClipRect(mRenderer, nullptr);
        }
        DrawItem(item);
    }
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_RenderPresent(mRenderer);
    // Texts not drawn for a while give their pictures back (a counting number makes a new one each
    // time it changes).
    std::erase_if(mTexts,
                  [this](const auto& entry) { return mFrame - entry.second.lastFrame > kTextFrames; });
    // Advances after the sweep, so a text drawn in this frame counts as zero frames old there and
    // is kept.
    ++mFrame;
}

// Draws one interface item: text goes to DrawText, an item with a loaded picture is copied with
// its colour as a tint, and anything else becomes a rectangle in its plain colour.
void SdlBackend::DrawItem(const UiDrawItem& item) {
    if (item.kind == UiDrawKind::Text) {
        DrawText(item);
        return;
    }
    Rect area = item.screen;
    // A width of 200 with a fill amount of 0.25 leaves 50, measured from the left edge; amounts
    // outside 0 to 1 are clamped.
    if (item.imageType == "Filled") {
        area.width *= std::clamp(item.fillAmount, 0.0f, 1.0f); // filled left to right
    }
    const SDL_Rect target = ToSdl(area, mSize.height);
    const bool turned = item.rotation != 0.0f;
    const bool mirrored = item.scale.x < 0.0f || item.scale.y < 0.0f;
    SDL_Texture* texture = item.sprite.empty() ? nullptr : SpriteTexture(item.sprite);
    if (texture != nullptr) {
        // The tint and alpha stay on the texture, which is cached and shared by items, so they are
        // set anew before every copy.
        SDL_SetTextureColorMod(texture, Byte(item.color.r), Byte(item.color.g), Byte(item.color.b));
        SDL_SetTextureAlphaMod(texture, Byte(item.color.a));
        if (!turned && !mirrored) {
            SDL_RenderCopy(mRenderer, texture, nullptr, &target);
            return;
        }
        const SDL_Point centre = TurnCentre(item, target);
        const int flip =
            (item.scale.x < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (item.scale.y < 0.0f ? SDL_FLIP_VERTICAL : 0);
        // SDL turns clockwise on its y-down screen; ours turn counter-clockwise with y up.
        SDL_RenderCopyEx(mRenderer, texture, nullptr, &target, -static_cast<double>(item.rotation), &centre,
                         static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Mirroring needs no care here, as a rectangle of one colour looks the same when flipped in
    // place.
    if (!turned) {
        SDL_SetRenderDrawColor(mRenderer, Byte(item.color.r), Byte(item.color.g), Byte(item.color.b),
                               Byte(item.color.a));
        SDL_RenderFillRect(mRenderer, &target);
        return;
    }
    // A turned plain rectangle: two triangles through its turned corners.
    const SDL_Color color{Byte(item.color.r), Byte(item.color.g), Byte(item.color.b), Byte(item.color.a)};
    const float radians = item.rotation * std::numbers::pi_v<float> / 180.0f;
    const float cos = std::cos(radians);
    const float sin = std::sin(radians);
    // Turns a point about the pivot in y-up coordinates and flips y only afterwards, which keeps
    // the turn counter-clockwise on screen. With pivot (100, 100), a turn of 90 degrees and a
    // screen 600 high, (110, 100) goes to (100, 110) and lands at SDL's (100, 490).
    const auto corner = [&](float x, float y) {
        const float dx = x - item.pivot.x;
        const float dy = y - item.pivot.y;
        const float sx = item.pivot.x + dx * cos - dy * sin;
        const float sy = item.pivot.y + dx * sin + dy * cos;
        return SDL_Vertex{{sx, static_cast<float>(mSize.height) - sy}, color, {0.0f, 0.0f}};
    };
    const SDL_Vertex vertices[4] = {corner(area.XMin(), area.YMin()), corner(area.XMin(), area.YMax()),
                                    corner(area.XMax(), area.YMax()), corner(area.XMax(), area.YMin())};
    // The corners run round the rectangle in order, so both triangles share the diagonal from
    // corner 0 to corner 2 and together cover it exactly.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(mRenderer, nullptr, vertices, 4, indices, 6);
}

// SDL expects the turning centre relative to the target's top left corner. With a screen 600 high,
// pivot (100, 200) and a target at (80, 380), the result is (20, 20). It may lie outside the
// target, as it does for text pieces away from the pivot.
SDL_Point SdlBackend::TurnCentre(const UiDrawItem& item, const SDL_Rect& target) const {
    return {static_cast<int>(std::lround(item.pivot.x)) - target.x,
            mSize.height - static_cast<int>(std::lround(item.pivot.y)) - target.y};
}

// Returns the rendered picture of a text, making it when the key is new. Null means rendering
// failed; unlike the other caches this one stores no failures, so the next draw tries again. The
// entry stays owned by mTexts.
const SdlBackend::CachedText* SdlBackend::TextTexture(TTF_Font* font, int size, const std::string& text,
                                                      SDL_Color color) {
    // The key: the size, the colour's four bytes and the text, written into kept storage.
    mTextKey.assign(std::to_string(size));
    mTextKey.push_back('|');
    // The colour takes exactly four raw bytes, so the text's start in the key is unambiguous. A
    // channel of 0 is an ordinary character here, since the string is not read as zero-terminated.
    for (const Uint8 channel : {color.r, color.g, color.b, color.a}) {
        mTextKey.push_back(static_cast<char>(channel));
    }
    mTextKey.append(text);
    if (auto found = mTexts.find(mTextKey); found != mTexts.end()) {
        // Marks the text as used in this frame, which keeps Submit's sweep from dropping it.
        found->second.lastFrame = mFrame;
        return &found->second;
    }
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), color));
    if (!surface) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(mRenderer, surface.get());
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureAlphaMod(texture, color.a);
    // The entry is created only after the texture exists, so a text found in the cache has a
    // picture.
    CachedText& cached = mTexts[mTextKey];
    cached.texture.reset(texture);
    cached.width = surface->w;
    cached.height = surface->h;
    cached.lastFrame = mFrame;
    return &cached;
}

// Works in two passes: the runs are first turned into pieces grouped by line, then the lines are
// placed. The whole block's height and each line's width must be known before alignment can set a
// starting point.
void SdlBackend::DrawText(const UiDrawItem& item) {
    TTF_Font* font = FontAt(std::max(item.fontSize, 1));
    if (font == nullptr) {
        return;
    }
    struct Piece {
        SDL_Texture* texture;
        int width;
        int height;
    };
    std::vector<std::vector<Piece>> lines;
    for (const UiTextRun& run : item.runs) {
        if (lines.size() <= static_cast<std::size_t>(run.line)) {
            lines.resize(static_cast<std::size_t>(run.line) + 1);
        }
        const SDL_Color color{Byte(run.color.r), Byte(run.color.g), Byte(run.color.b), Byte(run.color.a)};
        // A run that could not be rendered is left out and adds no width to its line.
        if (const CachedText* text = TextTexture(font, item.fontSize, run.text, color)) {
            lines[static_cast<std::size_t>(run.line)].push_back(
                {text->texture.get(), text->width, text->height});
        }
    }
    const int lineSkip = TTF_FontLineSkip(font);
    const int totalHeight = static_cast<int>(lines.size()) * lineSkip;
    const SDL_Rect box = ToSdl(item.screen, mSize.height);
    const std::string& a = item.alignment;
    int y = box.y;
    // The start of the alignment name sets the vertical place and its end the horizontal one; a
    // name matching neither test stays at the top left. Three lines with a skip of 24 are 72 high,
    // so in a box of 100 "Middle" starts 14 below the top. A block taller than its box starts
    // above it.
    if (a.starts_with("Middle")) {
        y = box.y + (box.h - totalHeight) / 2;
    } else if (a.starts_with("Lower")) {
        y = box.y + box.h - totalHeight;
    }
    for (const auto& line : lines) {
        int width = 0;
        for (const Piece& piece : line) {
            width += piece.width;
        }
        int x = box.x;
        if (a.ends_with("Center")) {
            x = box.x + (box.w - width) / 2;
        } else if (a.ends_with("Right")) {
            x = box.x + box.w - width;
        }
        for (const Piece& piece : line) {
            const SDL_Rect target{x, y, piece.width, piece.height};
            if (item.rotation == 0.0f) {
                SDL_RenderCopy(mRenderer, piece.texture, nullptr, &target);
            } else {
                // Every piece turns about the element's pivot, so the lines turn as one block.
                const SDL_Point centre = TurnCentre(item, target);
                SDL_RenderCopyEx(mRenderer, piece.texture, nullptr, &target,
                                 -static_cast<double>(item.rotation), &centre, SDL_FLIP_NONE);
            }
            x += piece.width;
        }
        y += lineSkip;
    }
}

// Loads a sound by clip name and caches it, null included. The mixer converts samples to the
// device's format while loading, so the device must already be open; Submit checks that before
// calling.
Mix_Chunk* SdlBackend::Chunk(const std::string& clip) {
    if (auto found = mChunks.find(clip); found != mChunks.end()) {
        return found->second.get();
    }
    Engine* engine = Engine::TryCurrent();
    const auto asset = engine != nullptr ? engine->GetResources().Load<SoundClip>(clip) : nullptr;
    Mix_Chunk* chunk = nullptr;
    if (asset && !asset->GetFile().empty()) {
        chunk = Mix_LoadWAV(asset->GetFile().string().c_str());
    }
    if (chunk == nullptr && mMissing.insert("clip:" + clip).second) {
        Console::Warning("SdlBackend: the sound '" + clip + "' cannot be read: " + Mix_GetError());
    }
    mChunks.emplace(clip, ChunkPtr(chunk));
    return chunk;
}

// Applies sound events in order. mChannels remembers which mixer channel each source plays on, so
// that a later Stop can find it.
void SdlBackend::Submit(std::span<const SoundEvent> events) {
    for (const SoundEvent& event : events) {
        // Any event other than Start makes the backend forget the source's channel, but only Stop
        // silences it. This comes before the audio check, so the map is maintained without a
        // device too.
        if (event.kind != SoundEvent::Kind::Start) {
            if (auto found = mChannels.find(event.source); found != mChannels.end()) {
                if (event.kind == SoundEvent::Kind::Stop && mAudioOpen) {
                    Mix_HaltChannel(found->second);
                }
                mChannels.erase(found);
            }
            continue;
        }
        if (!mAudioOpen) {
            continue;
        }
        Mix_Chunk* chunk = Chunk(event.clip);
        if (chunk == nullptr) {
            continue;
        }
        // The first -1 asks for any free channel; the last argument counts repeats, with -1
        // looping endlessly and 0 playing once.
        const int channel = Mix_PlayChannel(-1, chunk, event.loop ? -1 : 0);
        // With no free channel the sound is skipped and counted. The source gets no entry from
        // this event.
        if (channel < 0) {
            ++mRefusedPlays;
            Console::Warning("SdlBackend: the mixer refused to play '" + event.clip + "' for '" + event.path +
                             "': " + Mix_GetError());
            continue;
        }
        // Volume belongs to the channel and would carry over from its previous sound, so it is set
        // at every start, once the channel is known. A volume of 0.5 becomes 64 of the mixer's
        // 128.
        Mix_Volume(channel,
                   static_cast<int>(std::lround(std::clamp(event.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        mChannels[event.source] = channel;
    }
}

// Drains SDL's event queue into mInput and hands out a copy. Held keys, buttons, touches and the
// pointer position carry over between calls, because SDL reports only changes; typed text and
// scrolling belong to one call and are cleared first.
void SdlBackend::Poll(InputState& state) {
    mInput.text.clear();
    mInput.scrollDelta = {};
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            if (Engine* engine = Engine::TryCurrent()) {
                engine->GetApplication().Quit();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const KeyCode key = KeyOf(event.key.keysym.sym); key != KeyCode::None) {
                mInput.SetHeld(key, event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_TEXTINPUT:
            // Several text events can arrive in one call, so they are appended.
            mInput.text += event.text.text;
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as imitated mouse events; those are skipped so that a
            // finger does not move the pointer as well. On a screen 600 high, SDL's y of 100
            // becomes 500.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                mInput.mousePosition = {static_cast<float>(event.motion.x),
                                        static_cast<float>(mSize.height - event.motion.y)};
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                break; // fingers come as fingers
            }
            // SDL counts the middle button before the right one, while the engine's order here is
            // left, right, middle. Other buttons give -1 and are ignored.
            const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                               : event.button.button == SDL_BUTTON_RIGHT  ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
            if (button >= 0) {
                mInput.mouseButtons.set(static_cast<std::size_t>(button), event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            mInput.scrollDelta +=
                Vector2{static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL's finger ids are 64 bits wide; keeping the low 31 bits gives an int that is not
            // negative.
            const int id = static_cast<int>(event.tfinger.fingerId & 0x7FFFFFFF);
            // The old entry is removed for all three events and added again unless the finger was
            // lifted, so an id appears at most once. A finger that moves goes to the end of the
            // list, so positions in it do not identify fingers.
            std::erase_if(mInput.touches, [id](const TouchPoint& touch) { return touch.id == id; });
            if (event.type != SDL_FINGERUP) {
                // SDL gives finger positions as fractions of the window. On 800 by 600, (0.5,
                // 0.25) becomes (400, 450) with y up.
                mInput.touches.push_back({id,
                                          {event.tfinger.x * static_cast<float>(mSize.width),
                                           (1.0f - event.tfinger.y) * static_cast<float>(mSize.height)}});
            }
            break;
        }
        default:
            break;
        }
    }
    state = mInput;
}

// Reads the renderer's pixels back as RGBA and turns the rows over, so the returned image starts
// with the bottom row. A failed read is reported and gives nullopt.
std::optional<Image> SdlBackend::CaptureScreenshot() {
    Image image;
    image.width = mSize.width;
    image.height = mSize.height;
    // The width is widened to size_t before multiplying, so the byte count is not computed in int.
    std::vector<std::uint8_t> topFirst(static_cast<std::size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, topFirst.data(), image.width * 4) !=
        0) {
        Console::Error(std::string("SdlBackend: the screen cannot be read: ") + SDL_GetError());
        return std::nullopt;
    }
    image.rgba.resize(topFirst.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // With a height of 3, SDL's top row 0 is copied to row 2 and its bottom row 2 to row 0.
        std::copy_n(topFirst.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    image.rgba.begin() +
                        static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1 - y)));
    }
    return image;
}

// SDL needs a zero-terminated string, which a string_view does not promise, hence the copy. True
// means that SDL passed the request on, not that a page has opened.
bool SdlBackend::OpenUrl(std::string_view url) {
    return SDL_OpenURL(std::string(url).c_str()) == 0;
}

// Writes a bottom-first image as a PNG, turning the rows back to top first. Returns false for a
// bad image, a surface that cannot be made or a failed write.
bool SavePng(const Image& image, const std::filesystem::path& file) {
    // The row copies below rely on width times height times four bytes being there, so a mismatch
    // must stop here.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Console::Error("SavePng: the image is empty or its size does not match its pixels");
        return false;
    }
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // The surface's rows are stepped by its pitch, which may exceed the row's own bytes
        // because SDL can pad rows; the image's rows are packed tightly.
        std::copy_n(image.rgba.begin() +
                        static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1 - y)),
                    row,
                    static_cast<std::uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(surface->pitch) * y);
    }
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        Console::Error("SavePng: '" + file.string() + "' cannot be written: " + IMG_GetError());
        return false;
    }
    return true;
}

// Reads a picture into the bottom-first layout that CaptureScreenshot produces and SavePng
// expects, so images from either source can be compared directly.
std::optional<Image> LoadPng(const std::filesystem::path& file) {
    SurfacePtr loaded(IMG_Load(file.string().c_str()));
    if (!loaded) {
        Console::Error("LoadPng: '" + file.string() + "' cannot be read: " + IMG_GetError());
        return std::nullopt;
    }
    // The file may decode to a palette or to pixels without alpha; converting brings every picture
    // to four bytes in the order red, green, blue, alpha.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return std::nullopt;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    image.rgba.resize(row * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* source =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(rgba->pitch) * y;
        std::copy_n(source, row,
                    image.rgba.begin() +
                        static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1 - y)));
    }
    return image;
}

// Counts pixels, not channels: a pixel differs when its worst channel is off by more than the
// tolerance. With tolerance 2, (10, 20, 30, 255) against (12, 23, 30, 255) has a worst delta of 3
// and counts once. largestDelta also records deltas within the tolerance.
ImageDifference CompareImages(const Image& a, const Image& b, int channelTolerance) {
    ImageDifference difference;
    difference.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
    // Images of different sizes are not compared at all; the remaining fields keep their initial
    // values, so callers must look at sameSize first.
    if (!difference.sameSize) {
        return difference;
    }
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            worst =
                std::max(worst, std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])));
        }
        difference.largestDelta = std::max(difference.largestDelta, worst);
        difference.differingPixels += worst > channelTolerance ? 1 : 0;
    }
    return difference;
}

} // namespace engine::sdl
