/*
 * Builds the text input box that the menu windows share, as a coloured panel holding two labels
 * and an input field.
 */
#include "ui/menus/MenuParts.h"

#include "ui/common/WindowParts.h"

namespace MenuParts {

// Typed text and hint occupy the same rectangle and differ in colour; the input field is given
// both.
engine::Handle<engine::ui::InputField> Field(const std::string& name,
                                             const engine::Handle<engine::GameObject>& parent,
                                             engine::Vector2 centre, engine::Vector2 size,
                                             const std::string& hint, engine::ui::ContentType type) {
    const auto box = WindowParts::Panel(name, parent, centre, size, kField)->GetGameObject();
    // Leaves a margin of 12 on the left and right: a box 420 wide gives its text 396.
    const engine::Vector2 inner{size.x - 24, size.y};
    auto text = WindowParts::Label("Text", box, {size.x / 2, size.y / 2}, inner, kFieldFont,
                                   engine::ui::TextAnchor::MiddleLeft, kFieldText);
    auto placeholder = WindowParts::Label("Placeholder", box, {size.x / 2, size.y / 2}, inner, kFieldFont,
                                          engine::ui::TextAnchor::MiddleLeft, kHint);
    placeholder->SetText(hint);
    auto field = box->AddComponent<engine::ui::InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->SetContentType(type);
    return field;
}

} // namespace MenuParts
