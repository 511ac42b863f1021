#include "engine/DrawnElements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

bool IsAtOrBelow(std::string_view itemPath, std::string_view path) {
    return itemPath == path ||
           (itemPath.size() > path.size() && itemPath.starts_with(path) && itemPath[path.size()] == '/');
}

std::optional<UiDrawItem> FindDrawn(std::span<const UiDrawItem> items, std::string_view path) {
    const auto it = std::ranges::find_if(items, [path](const UiDrawItem& item) { return item.path == path; });
    return it == items.end() ? std::nullopt : std::optional<UiDrawItem>(*it);
}

bool IsDrawn(std::span<const UiDrawItem> items, std::string_view path) {
    return std::ranges::any_of(items,
                               [path](const UiDrawItem& item) { return IsAtOrBelow(item.path, path); });
}

std::vector<std::string> DrawnTexts(std::span<const UiDrawItem> items, std::string_view path) {
    std::vector<std::string> texts;
    for (const UiDrawItem& item : items) {
        if (item.kind != UiDrawKind::Text || !IsAtOrBelow(item.path, path)) {
            continue;
        }
        std::string text;
        int line = 0;
        for (const UiTextRun& run : item.runs) {
            for (; line < run.line; ++line) {
                text += '\n';
            }
            text += run.text;
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

Vector2 TapPoint(const UiDrawItem& item) {
    const Vector2 centre = item.screen.Center();
    const float radians = item.rotation * std::numbers::pi_v<float> / 180.0f;
    const Vector2 offset = centre - item.pivot;
    return {item.pivot.x + offset.x * std::cos(radians) - offset.y * std::sin(radians),
            item.pivot.y + offset.x * std::sin(radians) + offset.y * std::cos(radians)};
}

} // namespace engine
