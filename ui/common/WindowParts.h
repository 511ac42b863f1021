#pragma once

// The pieces the window templates of the interface are built from: a root that is a canvas of its own
// (so a window made in any scene draws over that scene's interface), rectangles, panels, texts and
// captioned buttons. Positions are the centres of the pieces inside their parents, in canvas units
// from the parent's lower-left corner.

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <string>

namespace WindowParts {

// Makes `root` an overlay canvas drawn at `sortOrder`, covering the reference screen.
void MakeCanvasRoot(const engine::Handle<engine::GameObject>& root, int sortOrder);
// A full-screen child of `parent` (anchored to all its edges).
engine::Handle<engine::GameObject> Fill(const std::string& name,
                                        const engine::Handle<engine::GameObject>& parent);
// A child rectangle of `size` centred at `centre`.
engine::Handle<engine::GameObject> Box(const std::string& name,
                                       const engine::Handle<engine::GameObject>& parent,
                                       engine::Vector2 centre, engine::Vector2 size);
// A plain rectangle of `color`.
engine::Handle<engine::ui::Image> Panel(const std::string& name,
                                        const engine::Handle<engine::GameObject>& parent,
                                        engine::Vector2 centre, engine::Vector2 size, engine::Color color);
// A text that takes no pointers.
engine::Handle<engine::ui::Text> Label(const std::string& name,
                                       const engine::Handle<engine::GameObject>& parent,
                                       engine::Vector2 centre, engine::Vector2 size, int fontSize,
                                       engine::ui::TextAnchor alignment, engine::Color color);
// A button with a caption text named "<name>Text" below it; `caption` receives that text.
engine::Handle<engine::ui::Button> CaptionButton(const std::string& name,
                                                 const engine::Handle<engine::GameObject>& parent,
                                                 engine::Vector2 centre, engine::Vector2 size,
                                                 engine::Color color, int fontSize,
                                                 engine::Handle<engine::ui::Text>& caption);

} // namespace WindowParts
