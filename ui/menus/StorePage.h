#pragma once

// The layout of the store tab of "Main": the five pages in a scrolling list with the tab's idle cells and
// cell templates, the red dot on the tab's button, and the purchase dialogs with the payment choice.
// Sizes and colours are named in StorePage.cpp.

#include "engine/GameObject.h"
#include "engine/Handle.h"

class UIMainStore;

namespace StorePage {

// Fills `page` (the tab's content root, a page of "Main") and the tab `store`, then starts the tab.
void Build(const engine::Handle<UIMainStore>& store, const engine::Handle<engine::GameObject>& page);

} // namespace StorePage
