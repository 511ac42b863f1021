/*
 * Builds a small fixed window in code and renders it through one SDL back end that acts as
 * renderer, window and input of a local engine. WriteDemoScreenshot chooses the video driver,
 * starts the back end, builds the window, runs a few frames and saves the capture. The interface
 * objects are created without being handed an engine, so the engine has to be constructed before
 * BuildResultWindow runs.
 */
#include "app/DemoScreenshot.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

using engine::Color;
using engine::Vector2;
using namespace engine::ui;

// Both anchors sit on the parent's (0, 0) corner, so `centre` counts from that corner and `size`
// is the full size, not a difference from the parent's. The 640 x 420 panel at (640, 360) is thus
// in the middle of the 1280 x 720 canvas.
engine::Handle<engine::GameObject>
Box(const std::string& name, const engine::Handle<engine::GameObject>& parent, Vector2 centre, Vector2 size) {
    auto object = engine::GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition(centre);
    rect->SetSizeDelta(size);
    return object;
}

engine::Handle<Text> Label(const std::string& name, const engine::Handle<engine::GameObject>& parent,
                           Vector2 centre, Vector2 size, const std::string& text, int fontSize,
                           TextAnchor anchor) {
    auto label = Box(name, parent, centre, size)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(anchor);
    return label;
}

void BuildResultWindow() {
    auto canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution({1280, 720});
    auto panel = Box("Result", canvasObject, {640, 360}, {640, 420});
    panel->AddComponent<Image>()->SetColor({0.12f, 0.16f, 0.24f, 0.95f});
    Label("Title", panel, {320, 380}, {600, 60}, "对战结束 · 蓝方胜利", 36, TextAnchor::MiddleCenter);

    auto rows = Box("Rows", panel, {320, 230}, {560, 200});
    // The column group places the rows, which is why they are created at {0, 0}. Three rows of 40
    // with two gaps of 8 take 136 of the 200 units of height.
    auto column = rows->AddComponent<LayoutGroup>(LayoutKind::Column);
    column->spacing = {0, 8};
    const char* lines[] = {"击杀 <color=#FF5050FF>12</color>   死亡 3", "金币 <color=#FFD700FF>+350</color>",
                           "最佳玩家：<color=#80C0FFFF>机器人 7</color>"};
    int index = 0;
    for (const char* line : lines) {
        Label("Row" + std::to_string(index++), rows, {0, 0}, {560, 40}, line, 24, TextAnchor::MiddleLeft);
    }
    auto button = Box("Confirm", panel, {320, 50}, {200, 56});
    button->AddComponent<Image>()->SetColor({0.95f, 0.62f, 0.1f, 1.0f});
    Label("Label", button, {100, 28}, {200, 56}, "确定", 28, TextAnchor::MiddleCenter)
        ->SetColor(Color::Black());
}

} // namespace

bool WriteDemoScreenshot(const std::string& file) {
    // SDL reads this variable when its video part starts, so it must be set before the back end is
    // constructed. A driver the caller has chosen is kept.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    std::shared_ptr<engine::sdl::SdlBackend> backend;
    // Only the back end's construction is guarded; an exception from the engine or the scene goes
    // on to the caller.
    try {
        engine::sdl::SdlOptions options;
        options.offscreen = true;
        options.audio = false;
        backend = std::make_shared<engine::sdl::SdlBackend>(options);
    } catch (const std::runtime_error& error) {
        engine::Console::Error(std::string("screenshot: ") + error.what());
        return false;
    }
    engine::EngineConfig config;
    config.renderer = backend;
    config.window = backend;
    config.input = backend;
    config.dataDirectory = std::filesystem::temp_directory_path() / "csclient-screenshot";
    engine::Engine engine(config);
    BuildResultWindow();
    for (int frame = 0; frame < 3; ++frame) {
        engine.RunFrame(1.0f / 60.0f);
    }
    const auto shot = engine.GetWindow().CaptureScreenshot();
    // A missing capture ends the expression before it is dereferenced.
    return shot && engine::sdl::SavePng(*shot, file);
}
