#pragma once

// SdlBackend: the window back end on SDL2. A window at the given size drawn with SDL_Renderer (or, for
// screenshots without a display, a software renderer that draws into a surface), sprites through
// SDL2_image, text through SDL2_ttf in the font the texts are measured in (engine/ui/RichText.h), sound
// through SDL2_mixer, and the mouse, the fingers, the keys and typed text as input. Closing the window asks
// the application to quit.
//
// What it draws: the world the cameras see (engine/sdl/WorldPainter.h), and over it the interface record
// of each frame (engine/DrawList.h), scaled and turned as recorded.

#include "engine/Backends.h"
#include "engine/sdl/WorldPainter.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

struct SDL_Color;
struct SDL_Point;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct Mix_Chunk;
struct _TTF_Font;

namespace engine::sdl {

struct SdlOptions {
    std::string title = "cs-client";
    ScreenSize size{1280, 720};
    // Draw into a surface (software renderer) instead of a window: for screenshots and tests, also under
    // SDL's dummy video driver.
    bool offscreen = false;
    // Open the audio device; a machine without one logs it and plays nothing.
    bool audio = true;
    // Mixer channels: enough for every sound of a busy match at once.
    int channels = 32;
};

class SdlBackend final : public RenderBackend, public AudioDevice, public InputSource, public Window {
public:
    // Throws std::runtime_error (with SDL's reason) when the video part cannot start.
    explicit SdlBackend(SdlOptions options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void Submit(const DrawList& frame) override;
    void Submit(std::span<const SoundEvent> events) override;
    void Poll(InputState& state) override;
    ScreenSize GetSize() const override { return mSize; }
    std::optional<Image> CaptureScreenshot() override;
    bool OpenUrl(std::string_view url) override;

    // Sound plays refused by the mixer (no free channel, no device), each one logged.
    int GetRefusedPlays() const { return mRefusedPlays; }
    // What was asked for and had nothing to draw or play: "sprite:NAME" (drawn as its colour),
    // "file:PATH", "clip:NAME" and "font", each once.
    const std::set<std::string>& GetMissing() const { return mMissing; }

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };
    using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct FontDeleter {
        void operator()(_TTF_Font* font) const;
    };
    using FontPtr = std::unique_ptr<_TTF_Font, FontDeleter>;

    // A text run's picture, kept while it is drawn from frame to frame.
    struct CachedText {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        long long lastFrame = 0;
    };
    static constexpr long long kTextFrames = 120;

    void DrawItem(const UiDrawItem& item);
    void DrawText(const UiDrawItem& item);
    const CachedText* TextTexture(_TTF_Font* font, int size, const std::string& text, SDL_Color color);
    // The item's pivot relative to the top-left corner of `target`, as SDL takes a turn's centre.
    SDL_Point TurnCentre(const UiDrawItem& item, const SDL_Rect& target) const;
    SDL_Texture* SpriteTexture(const std::string& name);
    // A world sprite's picture from its file (the resources checked its size when they loaded it).
    SDL_Texture* FileTexture(const std::string& name, const std::string& file);
    Mix_Chunk* Chunk(const std::string& clip);
    _TTF_Font* FontAt(int size);

    SdlOptions mOptions;
    ScreenSize mSize;
    SDL_Window* mWindow = nullptr;
    SDL_Surface* mSurface = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    bool mAudioOpen = false;
    std::map<std::string, TexturePtr> mTextures;
    std::map<std::string, TexturePtr, std::less<>> mFileTextures; // world sprites' pictures by file
    std::set<std::string> mMissing;                               // sprites and clips reported once
    std::map<std::string, ChunkPtr> mChunks;
    std::string mFontFile;         // the font file of mFonts (ui::TextMetrics::FontFile)
    std::map<int, FontPtr> mFonts; // that font by size
    std::map<int, int> mChannels;  // sound source id to mixer channel
    int mRefusedPlays = 0;
    InputState mInput;
    WorldPainter mWorld;
    std::unordered_map<std::string, CachedText> mTexts; // by size, colour and text
    std::string mTextKey;
    long long mFrame = 0; // frames submitted
};

// PNG files of captured images, and their comparison for screenshot tests.
bool SavePng(const Image& image, const std::filesystem::path& file);
std::optional<Image> LoadPng(const std::filesystem::path& file);

struct ImageDifference {
    bool sameSize = false;
    int differingPixels = 0; // pixels with a channel further apart than the tolerance
    int largestDelta = 0;    // over all channels of all pixels
};
ImageDifference CompareImages(const Image& a, const Image& b, int channelTolerance);

} // namespace engine::sdl
