/*
 * Show makes the window on demand and Awake records it, while Hide acts only on one that exists.
 * The text is read from the server configuration at each opening, so a changed notice appears the
 * next time the dialog is shown. Each fade replaces the one before it.
 */
#include "ui/common/UIUpdateContent.h"

#include "foundation/GameConfig.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "ui/common/WindowFactory.h"

#include <any>
#include <string>

namespace {

engine::Handle<UIUpdateContent> sInstance;

std::string UpdateNotice() {
    try {
        // A missing entry gives an empty text. An entry of another type throws, is logged and also
        // gives an empty text, so the dialog still opens.
        return GameConfig::serverConfig().Get<std::string>("UpdateNotice").value_or("");
    } catch (const std::bad_any_cast&) {
        Util::LogError("UIUpdateContent: 服务器配置的 UpdateNotice 不是文本");
        return {};
    }
}

} // namespace

engine::Handle<UIUpdateContent> UIUpdateContent::instance() {
    return sInstance;
}

void UIUpdateContent::Awake() {
    sInstance = engine::HandleCast<UIUpdateContent>(engine::Handle<engine::Object>(shared_from_this()));
}

void UIUpdateContent::Show() {
    if (!sInstance) {
        WindowFactory::Create<UIUpdateContent>(kResource);
    }
    if (sInstance) {
        sInstance->ShowThis();
    }
}

void UIUpdateContent::Hide() {
    if (sInstance) {
        sInstance->HideThis();
    }
}

void UIUpdateContent::ShowThis() {
    if (!界面) {
        return;
    }
    // Stops a closing fade whose callback would deactivate the window just opened.
    StopAllCoroutines();
    界面->SetActive(true);
    if (消息) {
        消息->SetText(UpdateNotice());
    }
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr));
}

void UIUpdateContent::HideThis() {
    if (!界面 || !界面->IsActiveSelf()) {
        return;
    }
    StopAllCoroutines();
    // The callback holds its own handle and tests it, as the object may be gone when the fade
    // ends.
    auto root = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime, [root] {
        if (root) {
            root->SetActive(false);
        }
    }));
}
