/*
 * Opens and closes the in-match menu and carries out leaving the match. Resume only hides the
 * window, while exit is a one-way step: it locks itself, shows a message, leaves locally and then
 * tells the server if the match is online.
 */
#include "ui/combat/UICombatMenu.h"

#include "client/MyGamePlayer.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "foundation/ScriptLocalization.h"
#include "net/NetworkClient.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/MatchMsgs.h"
#include "services/MessageBox.h"
#include "ui/common/UISettings.h"

#include <memory>

namespace {
engine::Handle<UICombatMenu> sInstance;
} // namespace

UICombatMenu::~UICombatMenu() = default;

engine::Handle<UICombatMenu> UICombatMenu::instance() {
    return sInstance;
}

void UICombatMenu::Awake() {
    sInstance = engine::HandleCast<UICombatMenu>(engine::Handle<engine::Object>(shared_from_this()));
}

void UICombatMenu::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(按钮);
    visit(退出按钮);
}

void UICombatMenu::Show() {
    if (界面) {
        界面->SetActive(true);
    }
}

void UICombatMenu::OnResumeClick() {
    if (界面) {
        界面->SetActive(false);
    }
}

void UICombatMenu::OnSettingClick() {
    UISettings::Show();
}

void UICombatMenu::OnExitClick() {
    if (mLeaving) {
        return;
    }
    // Nothing here resets the flag, so a second click cannot send another leave request.
    mLeaving = true;
    if (退出按钮) {
        退出按钮->SetInteractable(false);
    }
    MessageBox::ShowMessage("", ScriptLocalization::战斗::正在返回主菜单(), 0.0f);
    const auto holder = MyGameMode::instance();
    // Read before Leave(), so the answer does not depend on what leaving changes. A missing holder
    // counts as online, and the request is then sent.
    const bool online = !(holder && holder->isOffline());
    MyGamePlayer::Leave();
    if (online) {
        NetworkClient::Send(std::make_shared<Msgs::ReqGVGLeave>());
    }
}
