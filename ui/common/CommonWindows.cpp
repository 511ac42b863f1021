/*
 * Points the hook tables of the message box service, the combat client and the match scenes at the
 * windows here, so those callers need only their own hooks. Installing assigns lambdas and creates
 * no window; the windows are reached when a hook is called. Handler binding is a separate step
 * because it depends on the message table, which the hooks do not.
 */
#include "ui/common/CommonWindows.h"

#include "client/CombatWindows.h"
#include "client/MatchScenes.h"
#include "services/MessageBox.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/UILoading.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIProcessTip.h"
#include "ui/common/UISystemNotice.h"
#include "ui/common/WindowFactory.h"

void InstallCommonWindows() {
    // Taken by reference, so the assignments below change the service's own table; repeating the
    // call just assigns the same forwards again.
    auto& box = MessageBox::hooks();
    box.showMessage = [](const std::string& title, const std::string& message, float fadeTime) {
        UIMessageBox::ShowMessage(title, message, fadeTime);
    };
    box.showOk = [](const std::string& title, const std::string& message, float fadeTime,
                    MessageBox::Callback onOk) {
        UIMessageBox::ShowOk(title, message, fadeTime, std::move(onOk));
    };
    box.showYesNo = [](const std::string& title, const std::string& message, float fadeTime,
                       MessageBox::Callback onYes, MessageBox::Callback onNo) {
        UIMessageBox::ShowYesNo(title, message, fadeTime, std::move(onYes), std::move(onNo));
    };
    box.showOkCancel = [](const std::string& title, const std::string& message, float fadeTime,
                          MessageBox::Callback onOk, MessageBox::Callback onCancel) {
        UIMessageBox::ShowOkCancel(title, message, fadeTime, std::move(onOk), std::move(onCancel));
    };
    box.hide = [] {
        UIMessageBox::Hide();
    };

    auto& combat = CombatWindows::hooks();
    combat.showProcessTip = [](const std::string& text) {
        UIProcessTip::Show(text);
    };
    combat.hideProcessTip = [] {
        UIProcessTip::Hide();
    };
    combat.hideLoading = [] {
        // The handle is empty when no loading screen exists, and the request then does nothing.
        if (const auto loading = UILoading::instance()) {
            loading->Hide();
        }
    };
    // The argument is unnamed because the same template is built whatever the caller passes.
    MatchScenes::hooks().buildInterface = [](std::string_view) {
        WindowFactory::Instantiate(CommonWindowTemplates::kLoadingResource);
    };
}

void BindCommonWindowHandlers() {
    UISystemNotice::BindHandlers();
}
