#include "engine/ui/UiPhases.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

void CollectFrom(const GameObject& object, std::vector<Graphic*>& out) {
    if (!object.IsActiveInHierarchy() || object.IsBeingDestroyed()) {
        return;
    }
    for (const Handle<Graphic>& graphic : object.GetComponents<Graphic>()) {
        if (graphic->IsEnabled()) {
            out.push_back(graphic.Get());
        }
    }
    for (const Handle<GameObject>& child : object.GetChildren()) {
        CollectFrom(*child, out);
    }
}

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* at = object.GetParentObject(); at != nullptr; at = at->GetParentObject()) {
        ++depth;
    }
    return depth;
}

std::string_view ImageTypeName(ImageType type) {
    switch (type) {
    case ImageType::Simple:
        return "Simple";
    case ImageType::Sliced:
        return "Sliced";
    case ImageType::Filled:
        return "Filled";
    }
    return "?";
}

} // namespace

std::vector<Graphic*> CollectGraphics(World& world) {
    std::vector<Graphic*> graphics;
    for (const Canvas* canvas : world.GetSystem<CanvasSystem>().GetDrawOrder()) {
        CollectFrom(*canvas->GetGameObject(), graphics);
    }
    return graphics;
}

void RunInterfaceInput(Engine& engine) {
    EventSystem::Of(engine.GetWorld()).Process(engine.GetInput());
}

void RunInterfaceLayout(Engine& engine) {
    World& world = engine.GetWorld();
    struct Step {
        int depth;
        LayoutGroup* layout;
        ContentSizeFitter* fitter;
    };
    std::vector<Step> steps;
    world.GetSystem<LayoutSystem>().ForEach([&steps](LayoutGroup& layout) {
        steps.push_back({Depth(*layout.GetGameObject()), &layout, nullptr});
    });
    world.GetSystem<FitterSystem>().ForEach([&steps](ContentSizeFitter& fitter) {
        steps.push_back({Depth(*fitter.GetGameObject()), nullptr, &fitter});
    });
    // Deepest first; on one object the layout places its children before the fitter sizes the object.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
        if (a.depth != b.depth) {
            return a.depth > b.depth;
        }
        return a.layout != nullptr && b.layout == nullptr;
    });
    for (const Step& step : steps) {
        if (step.layout != nullptr) {
            step.layout->Arrange();
        } else {
            step.fitter->Fit();
        }
    }
}

void RecordInterface(Engine& engine, DrawList& list) {
    int index = 0;
    for (Graphic* graphic : CollectGraphics(engine.GetWorld())) {
        const auto rect = graphic->GetComponent<RectTransform>();
        if (!rect) {
            continue;
        }
        UiDrawItem item;
        item.path = graphic->GetGameObject()->GetPath();
        const ScreenPlacement placement = rect->GetScreenPlacement();
        item.screen = placement.rect;
        item.pivot = placement.pivot;
        item.rotation = placement.rotation;
        item.scale = placement.scale;
        item.color = graphic->GetEffectiveColor();
        item.clip = graphic->GetScreenClip();
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            item.kind = UiDrawKind::Image;
            item.sprite = image->GetSprite();
            item.imageType = ImageTypeName(image->GetType());
            item.fillAmount = image->GetFillAmount();
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            item.kind = UiDrawKind::Text;
            const Canvas* canvas = rect->GetCanvas();
            // The glyphs grow with the element's height.
            const float scale =
                (canvas != nullptr ? canvas->GetScaleFactor() : 1.0f) * std::abs(placement.scale.y);
            item.fontSize =
                std::max(1, static_cast<int>(static_cast<float>(text->GetFontSize()) * scale + 0.5f));
            item.alignment = TextAnchorName(text->GetAlignment());
            for (TextRun& run : text->GetRuns()) {
                item.runs.push_back({std::move(run.text), run.color, run.line});
            }
        } else {
            continue;
        }
        item.drawIndex = index++;
        list.ui.push_back(std::move(item));
    }
}

} // namespace engine::ui
