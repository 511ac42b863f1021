// Texts drawn frame after frame keep their pictures, and a changed text or colour is drawn anew.

#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Draws a single label offscreen through one backend, again and again, and compares the complete
// RGBA bytes of the screenshots. The label builder gives every item the same rectangle, size and
// alignment, so two pictures can differ only through the text or the colour passed in.
engine::UiDrawItem Label(const std::string& text, engine::Color color) {
    engine::UiDrawItem item;
    item.kind = engine::UiDrawKind::Text;
    item.screen = {0.0f, 0.0f, 120.0f, 40.0f};
    item.fontSize = 24;
    item.alignment = "MiddleCenter";
    item.runs.push_back({text, color, 0});
    return item;
}

TEST(SdlTextTest, AChangedTextOrColourIsDrawnAnewAndAnUnchangedOneAsBefore) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::sdl::SdlOptions options;
    options.size = {120, 40};
    options.offscreen = true;
    options.audio = false;
    auto backend = std::make_shared<engine::sdl::SdlBackend>(options);
    engine::TestHost host; // the font the texts are measured in
    const auto draw = [&backend](const std::string& text, engine::Color color) {
        engine::DrawList frame;
        frame.ui.push_back(Label(text, color));
        backend->Submit(frame);
        return backend->CaptureScreenshot().value().rgba;
    };
    const auto first = draw("04:58", engine::Color::White());
    // Repeating the same label must give the same bytes, which is what makes the inequalities
    // below meaningful.
    EXPECT_EQ(draw("04:58", engine::Color::White()), first);
    EXPECT_NE(draw("04:57", engine::Color::White()), first);
    EXPECT_NE(draw("04:58", engine::Color::Red()), first);
    // Back to the first label after two others: neither of their pictures may have taken its
    // place.
    EXPECT_EQ(draw("04:58", engine::Color::White()), first);
}

} // namespace
