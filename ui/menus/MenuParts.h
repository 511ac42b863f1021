#pragma once

// Pieces of the menu scenes beyond the common window parts: text entry fields and the menus' palette.

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/Widgets.h"

#include <string>

namespace MenuParts {

inline constexpr engine::Color kBackground{0.09f, 0.11f, 0.16f, 1.0f};
inline constexpr engine::Color kBar{0.14f, 0.18f, 0.26f, 1.0f};
inline constexpr engine::Color kField{0.95f, 0.95f, 0.97f, 1.0f};
inline constexpr engine::Color kFieldText{0.10f, 0.10f, 0.12f, 1.0f};
inline constexpr engine::Color kHint{0.55f, 0.55f, 0.60f, 1.0f};
inline constexpr engine::Color kAccent{0.95f, 0.70f, 0.20f, 1.0f};
inline constexpr engine::Color kButton{0.22f, 0.45f, 0.75f, 1.0f};
inline constexpr int kFieldFont = 24;

// A white entry field of `size` centred at `centre`, with its text and a grey hint.
engine::Handle<engine::ui::InputField> Field(const std::string& name,
                                             const engine::Handle<engine::GameObject>& parent,
                                             engine::Vector2 centre, engine::Vector2 size,
                                             const std::string& hint, engine::ui::ContentType type);

} // namespace MenuParts
