#pragma once

// Looking up a frame's drawn interface elements by object path, as a screen test or a scripted player
// finds them: "UIMain/菜单/英雄" is the element at that path; an element is at or below a path when its
// own path is that path or goes on from it after a '/'.

#include "engine/DrawList.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whether `itemPath` is `path` or below it ("A/B" is below "A", "AB" is not).
bool IsAtOrBelow(std::string_view itemPath, std::string_view path);
// The first element drawn at `path`.
std::optional<UiDrawItem> FindDrawn(std::span<const UiDrawItem> items, std::string_view path);
// Whether anything was drawn at `path` or below it.
bool IsDrawn(std::span<const UiDrawItem> items, std::string_view path);
// The texts drawn at `path` and below it, in drawing order, a line break between a text's lines.
std::vector<std::string> DrawnTexts(std::span<const UiDrawItem> items, std::string_view path);
// Where a tap on an element lands: its rectangle's centre, turned about its pivot as it was drawn.
Vector2 TapPoint(const UiDrawItem& item);

} // namespace engine
