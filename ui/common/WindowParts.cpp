/*
 * Builds interface pieces in layers: Panel and Label add a graphic to a Box, and CaptionButton
 * puts a Label inside a Panel. The functions use the root or parent they are given, and those that
 * make a piece return its object or main component for further setup.
 */
#include "ui/common/WindowParts.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace WindowParts {

using engine::GameObject;
using engine::Handle;
using engine::ui::RectTransform;

void MakeCanvasRoot(const Handle<GameObject>& root, int sortOrder) {
    // Components already on the root are reused, so a second call only changes the sort order.
    if (!root->GetComponent<RectTransform>()) {
        root->AddComponent<RectTransform>();
    }
    auto canvas = root->GetComponent<engine::ui::Canvas>();
    if (!canvas) {
        canvas = root->AddComponent<engine::ui::Canvas>();
    }
    canvas->SetSortOrder(sortOrder);
}

Handle<GameObject> Fill(const std::string& name, const Handle<GameObject>& parent) {
    auto object = GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    // With the anchors on the parent's corners and no extra size, the rectangle takes the parent's
    // size and follows its changes.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return object;
}

Handle<GameObject> Box(const std::string& name, const Handle<GameObject>& parent, engine::Vector2 centre,
                       engine::Vector2 size) {
    auto object = GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    // Both anchors sit on the parent's lower-left corner, so the size is fixed: centre (100, 50)
    // and size (80, 20) cover x 60 to 140 and y 40 to 60.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition(centre);
    rect->SetSizeDelta(size);
    return object;
}

Handle<engine::ui::Image> Panel(const std::string& name, const Handle<GameObject>& parent,
                                engine::Vector2 centre, engine::Vector2 size, engine::Color color) {
    auto image = Box(name, parent, centre, size)->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    return image;
}

Handle<engine::ui::Text> Label(const std::string& name, const Handle<GameObject>& parent,
                               engine::Vector2 centre, engine::Vector2 size, int fontSize,
                               engine::ui::TextAnchor alignment, engine::Color color) {
    auto text = Box(name, parent, centre, size)->AddComponent<engine::ui::Text>();
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(color);
    // Lets a press on a caption reach the button it lies on.
    text->SetRaycastTarget(false);
    return text;
}

Handle<engine::ui::Button> CaptionButton(const std::string& name, const Handle<GameObject>& parent,
                                         engine::Vector2 centre, engine::Vector2 size, engine::Color color,
                                         int fontSize, Handle<engine::ui::Text>& caption) {
    auto image = Panel(name, parent, centre, size, color);
    const auto object = image->GetGameObject();
    // The caption's parent is the panel, so its centre is half the size and not the button's own
    // centre: for 200 by 60 it is (100, 30).
    caption = Label(name + "Text", object, {size.x / 2, size.y / 2}, size, fontSize,
                    engine::ui::TextAnchor::MiddleCenter, engine::Color::White());
    return object->AddComponent<engine::ui::Button>();
}

} // namespace WindowParts
