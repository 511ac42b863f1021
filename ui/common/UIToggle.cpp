/*
 * Start sets the mark to match isOn without a fade; later changes go through Togger.
 */
#include "ui/common/UIToggle.h"

#include "engine/Engine.h"
#include "engine/Tween.h"

void UIToggle::Start() {
    if (标记) {
        标记->SetAlpha(isOn ? 1.0f : 0.0f);
    }
}

void UIToggle::Togger() {
    if (标记) {
        const auto markObject = 标记->GetGameObject();
        auto& tweens = engine::Engine::Current().GetTweens();
        tweens.Cancel(*markObject);
        const float from = 标记->GetAlpha();
        // Reads isOn before the flip below, so the target is the opposite state's opacity.
        // Switched off at opacity 0.4, the mark stands at 0.2 when value is 0.5.
        const float to = isOn ? 0.0f : 1.0f;
        auto mark = 标记;
        tweens.Value(markObject, kFadeTime)->OnUpdate([mark, from, to](float value) {
            if (mark) {
                mark->SetAlpha(from + (to - from) * value);
            }
        });
    }
    // Flipped before the callback, which may read isOn.
    isOn = !isOn;
    if (onTrigger) {
        onTrigger();
    }
}
