/*
 * Slides one feed line to its slot at constant speed, a step per frame, and checks the line again
 * after each yield because it can go in between.
 */
#include "ui/combat/GlidingLinePool.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

engine::Routine GlideLineToSlot(engine::Handle<engine::Component> line, int k, float speed) {
    if (!line) {
        co_return;
    }
    const auto rect = line->GetGameObject()->GetComponent<engine::ui::RectTransform>();
    if (!rect) {
        co_return;
    }
    const auto setY = [&rect](float y) {
        if (rect) {
            rect->SetAnchoredPosition({rect->GetAnchoredPosition().x, y});
        }
    };
    const float starty = rect->GetAnchoredPosition().y;
    const float endy = -static_cast<float>(k) * rect->GetSizeDelta().y;
    // Seconds of travel: from 0 to slot 2 with height 30 at speed 120, (0 + 60) / 120 = 0.5. A
    // line already at or below its slot gets no glide and is set there at once.
    const float total = (starty - endy) / speed;
    float elapsed = 0.0f;
    while (total > 0.0f && elapsed < total) {
        if (!line) {
            co_return;
        }
        setY(starty + (endy - starty) * elapsed / total);
        co_yield nullptr;
        elapsed += engine::Engine::Current().GetTime().GetDeltaTime();
    }
    if (line) {
        setY(endy);
    }
}
