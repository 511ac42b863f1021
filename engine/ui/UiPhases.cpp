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

// Walks the tree by index and visits the components in place: a frame walks every element twice (hit
// tests and the record), so nothing is gathered on the way.
void CollectFrom(const GameObject& object, std::vector<Graphic*>& out) {
    if (!object.IsActiveInHierarchy() || object.IsBeingDestroyed()) {
        return;
    }
    object.ForEachComponent<Graphic>([&out](Graphic& graphic) {
        if (graphic.IsEnabled()) {
            out.push_back(&graphic);
        }
    });
    for (std::size_t i = 0; i < object.GetChildCount(); ++i) {
        if (const Handle<GameObject> child = object.GetChild(i)) {
            CollectFrom(*child, out);
        }
    }
}

// The element's path ("Canvas/Panel/Button") written into `path`, reusing its storage.
void WritePath(const GameObject& object, std::string& path) {
    std::size_t length = 0;
    for (const GameObject* at = &object; at != nullptr; at = at->GetParentObject()) {
        length += at->GetName().size() + (at == &object ? 0 : 1);
    }
    path.resize(length);
    std::size_t end = length;
    for (const GameObject* at = &object; at != nullptr; at = at->GetParentObject()) {
        const std::string& name = at->GetName();
        end -= name.size();
        path.replace(end, name.size(), name);
        if (end > 0) {
            path[--end] = '/';
        }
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
    // The records of the previous frame are rewritten in place, with their strings' storage, so that a
    // steady frame allocates for its texts' runs only.
    std::size_t used = 0;
    for (Graphic* graphic : CollectGraphics(engine.GetWorld())) {
        const auto rect = graphic->GetComponent<RectTransform>();
        if (!rect) {
            continue;
        }
        const auto* image = dynamic_cast<const Image*>(graphic);
        const auto* text = image == nullptr ? dynamic_cast<const Text*>(graphic) : nullptr;
        if (image == nullptr && text == nullptr) {
            continue;
        }
        if (used == list.ui.size()) {
            list.ui.emplace_back();
        }
        UiDrawItem& item = list.ui[used];
        item.drawIndex = static_cast<int>(used++);
        WritePath(*graphic->GetGameObject(), item.path);
        const ScreenPlacement placement = rect->GetScreenPlacement();
        item.screen = placement.rect;
        item.pivot = placement.pivot;
        item.rotation = placement.rotation;
        item.scale = placement.scale;
        item.color = graphic->GetEffectiveColor();
        item.clip = graphic->GetScreenClip();
        if (image != nullptr) {
            item.kind = UiDrawKind::Image;
            item.sprite = image->GetSprite();
            item.imageType = ImageTypeName(image->GetType());
            item.fillAmount = image->GetFillAmount();
            item.runs.clear();
            item.fontSize = 0;
            item.alignment.clear();
        } else {
            item.kind = UiDrawKind::Text;
            item.sprite.clear();
            item.imageType.clear();
            item.fillAmount = 1.0f;
            const Canvas* canvas = rect->GetCanvas();
            // The glyphs grow with the element's height.
            const float scale =
                (canvas != nullptr ? canvas->GetScaleFactor() : 1.0f) * std::abs(placement.scale.y);
            item.fontSize =
                std::max(1, static_cast<int>(static_cast<float>(text->GetFontSize()) * scale + 0.5f));
            item.alignment = TextAnchorName(text->GetAlignment());
            std::size_t runs = 0;
            for (TextRun& run : text->GetRuns()) {
                if (runs == item.runs.size()) {
                    item.runs.emplace_back();
                }
                UiTextRun& to = item.runs[runs++];
                to.text.assign(run.text);
                to.color = run.color;
                to.line = run.line;
            }
            item.runs.resize(runs);
        }
    }
    list.ui.resize(used);
}

} // namespace engine::ui
