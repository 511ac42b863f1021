// The keys a desktop player uses in a match reach the engine's input from SDL's key events: pressed
// and held until released, each by its own code.

#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Pushes a key-down and then a key-up for every key of a table into SDL's own event queue, and
// after each push has the backend poll the queue into one InputState. The key must be held after
// the first poll and released after the second, so a key mapped to the wrong code or a lost
// release fails under its SDL name.
TEST(SdlKeysTest, TheMatchKeysArriveHeldAndReleased) {
    // SDL reads the driver names from the environment when it initialises, so they are set before
    // the backend is built; the final 1 replaces a value already there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::SdlOptions options;
    options.size = {64, 64};
    options.offscreen = true;
    options.audio = false;
    auto backend = std::make_shared<engine::sdl::SdlBackend>(options);
    struct Case {
        SDL_Keycode sdl;
        engine::KeyCode key;
    };
    const Case cases[] = {
        {SDLK_w, engine::KeyCode::W},
        {SDLK_a, engine::KeyCode::A},
        {SDLK_s, engine::KeyCode::S},
        {SDLK_d, engine::KeyCode::D},
        {SDLK_UP, engine::KeyCode::UpArrow},
        {SDLK_DOWN, engine::KeyCode::DownArrow},
        {SDLK_LEFT, engine::KeyCode::LeftArrow},
        {SDLK_RIGHT, engine::KeyCode::RightArrow},
        {SDLK_j, engine::KeyCode::J},
        {SDLK_r, engine::KeyCode::R},
        {SDLK_SPACE, engine::KeyCode::Space},
        {SDLK_e, engine::KeyCode::E},
        {SDLK_q, engine::KeyCode::Q},
        {SDLK_ESCAPE, engine::KeyCode::Escape},
    };
    engine::InputState state;
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = c.sdl;
        // SDL_PushEvent returns 1 only when the event was queued. Without it the checks after Poll
        // would say nothing, so the test stops here.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        backend->Poll(state);
        EXPECT_TRUE(state.IsHeld(c.key)) << SDL_GetKeyName(c.sdl);
        // The same event is used again, so the release carries the key symbol of the press.
        event.type = SDL_KEYUP;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        backend->Poll(state);
        EXPECT_FALSE(state.IsHeld(c.key)) << SDL_GetKeyName(c.sdl);
    }
}

} // namespace
