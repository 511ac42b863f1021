/*
 * ShowMessage makes the window when sInstance is empty, then reads sInstance again, because Awake
 * fills it while the window is being made. Each message cancels what is still moving and starts a
 * chain of three moves, the second and third begun by the completion callback of the one before.
 */
#include "ui/common/UIMessageTip.h"

#include "engine/Engine.h"
#include "foundation/OrbUtil.h"
#include "ui/common/WindowFactory.h"

#include <string>

namespace {

engine::Handle<UIMessageTip> sInstance;

} // namespace

engine::Handle<UIMessageTip> UIMessageTip::instance() {
    return sInstance;
}

void UIMessageTip::ShowMessage(std::string_view message) {
    if (!sInstance) {
        WindowFactory::Create<UIMessageTip>(kResource);
    }
    if (sInstance) {
        sInstance->ShowMessageThis(message);
    }
}

void UIMessageTip::Awake() {
    sInstance = engine::HandleCast<UIMessageTip>(engine::Handle<engine::Object>(shared_from_this()));
    if (消息框) {
        // Taken once, before a toast has moved the box, so that repeated toasts start from the
        // same height.
        原始Y = 消息框->GetAnchoredPosition().y;
    }
}

void UIMessageTip::ShowMessageThis(std::string_view message) {
    if (!消息框) {
        return;
    }
    const auto toast = 消息框->GetGameObject();
    toast->SetActive(true);
    if (消息) {
        消息->SetText(std::string(message));
    }
    // A chain left running would go on moving the box and in the end hide it under the new
    // message.
    engine::Engine::Current().GetTweens().Cancel(*toast);
    // The offsets add up: from 100 with offsets 20, 10 and 30 the stages end at 120, 130 and 160.
    const float y1 = 原始Y + 位移1;
    const float y2 = y1 + 位移2;
    const float y3 = y2 + 位移3;
    auto rect = 消息框;
    const float t2 = 时间2;
    const float t3 = 时间3;
    OrbUtil::UIMoveY(rect, 原始Y, y1, 0.0f, 1.0f, 时间1, engine::Ease::Linear, [rect, y1, y2, y3, t2, t3] {
        OrbUtil::UIMoveY(rect, y1, y2, 1.0f, 1.0f, t2, engine::Ease::Linear, [rect, y2, y3, t3] {
            OrbUtil::UIMoveY(rect, y2, y3, 1.0f, 0.0f, t3, engine::Ease::Linear, [rect] {
                if (rect) {
                    rect->GetGameObject()->SetActive(false);
                }
            });
        });
    });
}
