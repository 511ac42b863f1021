#pragma once

// WorldPainter: draws what the cameras see, as a top-down player reads it, with an SDL renderer (a
// window's or the software one into a surface). Each camera draws into its pixel rectangle:
//   - shapes as their silhouettes, the sides in a darker shade of their colour and the face turned up in
//     the colour itself, edged in a darker line (ground and bases, obstacles, heroes with their facing
//     nose and kind marker, weapons, health packs, ammunition);
//   - sprites as their picture on the object's unit quad (a flip-book frame through the texture scale
//     and offset), in their colour where the picture is missing;
//   - lines and trails as bands of their width (a trail thinning and fading to its oldest end);
//   - effects as a disc that grows and fades as the effect plays.
// Painter's order: flat things on the ground first, largest first (the ground, then bases, then
// shadows and rings), then everything standing, from the lowest base up and, at one level, far to near.
// An item the painter cannot place (no camera, an unknown shape) is marked by a small square at its
// screen point, when that point is on the screen.

#include "engine/DrawList.h"
#include "engine/ScreenOutline.h"

#include <functional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class WorldPainter {
public:
    // A sprite's picture by its name and file (an empty file: look it up by name).
    using TextureLookup = std::function<SDL_Texture*(const std::string& sprite, const std::string& file)>;

    // Draws the world items of `frame` with `renderer` onto a screen `screenHeight` pixels tall; sprites'
    // pictures come from `textures` (null for a picture that cannot be had).
    void Paint(const DrawList& frame, SDL_Renderer* renderer, int screenWidth, int screenHeight,
               const TextureLookup& textures);

private:
    struct Entry {
        std::size_t item = 0;
        std::size_t outline = 0; // into mOutlines, for shapes
        int group = 0;           // 0 flat on the ground, 1 standing
        float order = 0.0f;      // within the group: the larger ground area or the lower base first
        float depth = 0.0f;      // then far to near
    };

    void Place(const DrawList& frame, std::size_t index, const CameraRecord& camera);
    void Draw(const DrawList& frame, const Entry& entry, const CameraRecord& camera);
    void Mark(const DrawItem& item);

    SDL_Renderer* mRenderer = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    const TextureLookup* mTextures = nullptr;
    // Kept from frame to frame.
    std::vector<Entry> mEntries;
    std::vector<ScreenOutline> mOutlines;
    std::size_t mOutlinesUsed = 0;
};

} // namespace engine::sdl
