/*
 * Awake records the instance and wires each switch: its button calls Togger, which flips the state
 * and then runs onTrigger, which stores it in GameSettings. ShowThis goes the other way and copies
 * the stored values into the switches before the fade-in. Opening and closing share the
 * component's coroutines, so each stops the other's fade before starting its own.
 */
#include "ui/common/UISettings.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/ui/Widgets.h"
#include "foundation/GameSettings.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "services/BuildSettings.h"
#include "ui/common/WindowFactory.h"

#include <string>

namespace {

engine::Handle<UISettings> sInstance;

} // namespace

engine::Handle<UISettings> UISettings::instance() {
    return sInstance;
}

void UISettings::Awake() {
    sInstance = engine::HandleCast<UISettings>(engine::Handle<engine::Object>(shared_from_this()));
    if (声音) {
        auto toggle = 声音;
        声音->onTrigger = [toggle] {
            // Togger flips isOn before it calls this, so the value stored is the new state.
            GameSettings::SetHasAudio(toggle->isOn);
        };
    }
    if (固定摇杆) {
        auto toggle = 固定摇杆;
        固定摇杆->onTrigger = [toggle] {
            GameSettings::SetFixedJoystick(toggle->isOn);
        };
    }
    // Each switch's button flips it.
    for (const auto& toggle : {声音, 固定摇杆}) {
        // The button is looked up on the switch's own object; a switch that is unset or has no
        // button is passed over.
        if (const auto button = toggle ? toggle->GetComponent<engine::ui::Button>() : nullptr) {
            button->onClick.AddListener([toggle] {
                if (toggle) {
                    toggle->Togger();
                }
            });
        }
    }
}

void UISettings::Show() {
    if (!sInstance) {
        WindowFactory::Create<UISettings>(kResource);
    }
    if (sInstance) {
        sInstance->ShowThis();
    }
}

void UISettings::Hide() {
    if (sInstance) {
        sInstance->HideThis();
    }
}

void UISettings::ShowThis() {
    if (声音) {
        // Written straight to the field, so onTrigger does not run and opening the dialog stores
        // nothing.
        声音->isOn = GameSettings::GetHasAudio();
    }
    if (固定摇杆) {
        固定摇杆->isOn = GameSettings::GetFixedJoystick();
    }
    if (!设置) {
        return;
    }
    // A fade-out still running would otherwise finish after the reopening and deactivate the
    // dialog.
    StopAllCoroutines();
    设置->SetActive(true);
    StartCoroutine(OrbUtil::FadeInWindow(设置, kFadeTime, nullptr));
}

void UISettings::HideThis() {
    // A second close on a hidden dialog ends here instead of starting another fade.
    if (!设置 || !设置->IsActiveSelf()) {
        return;
    }
    StopAllCoroutines();
    auto root = 设置;
    StartCoroutine(OrbUtil::FadeOutWindow(设置, kFadeTime, [root] {
        if (root) {
            // The object is deactivated only when the fade-out completes, so it stays visible
            // while fading.
            root->SetActive(false);
        }
    }));
}

void UISettings::OnExit() {
    if (设置界面 && 设置界面->IsActiveInHierarchy()) {
        Hide();
    }
}

void UIMainSettings::OnClick() {
    UISettings::Show();
}

bool UIMainJoinQQ::OnClick() {
    const std::string_view url = BuildSettings::ChatGroupUrl();
    if (url.empty()) {
        Util::LogError("UIMainJoinQQ: 没有设置QQ群的邀请地址");
        return false;
    }
    return engine::Engine::Current().GetApplication().OpenURL(url);
}
