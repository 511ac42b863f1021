/*
 * Runs the player tab, its account-binding block and the small name, level and experience widgets,
 * all reading MyPlayer. After a delay the tab may show one tip, about renaming or about binding a
 * phone, limited by flags and by counters in the player prefs. The info block polls the bound
 * phone number, and takes a Google binding from sign-in through the request to the server's
 * answer, with BindingRequests tracking the request in between.
 */
#include "ui/menus/UIMainPlayer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/WaitForSeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "services/HandlerMessage.h"
#include "services/MyPlayer.h"
#include "services/OAuth.h"
#include "services/OAuthResult.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIUpdateContent.h"
#include "ui/menus/BindingRequests.h"
#include "ui/menus/UIBindPhoneNumber.h"

namespace {

engine::Handle<UIMainPlayer> sPlayerTab;
engine::Handle<UIMainPlayerInfo> sInfo;
constexpr float kTipSlide = 20.0f;
constexpr float kTipTime = 0.2f;
constexpr float kBoxFade = 0.1f;
constexpr int kNewPlayerLevel = 4;
constexpr int kGrownPlayerLevel = 10;
constexpr int kTipsPerInstallation = 2;
constexpr const char* kRenameTip = "这里可以改名字哦";
constexpr const char* kPhoneTip = "没有绑定手机会丢失账号\r\n绑定手机奖励<color=#00ABFFFF>钻石</color>哦";

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

} // namespace

// --- tab ---

engine::Handle<UIMainPlayer> UIMainPlayer::instance() {
    return sPlayerTab;
}

void UIMainPlayer::Awake() {
    sPlayerTab = GetComponent<UIMainPlayer>();
}

void UIMainPlayer::Start() {
    // The scene has bound the references by now.
    StartCoroutine(TipRoutine(), "tip");
}

engine::Routine UIMainPlayer::TipRoutine() {
    SetShown(提示框, false);
    co_yield engine::WaitForSeconds(kTipDelay);
    // Read after the wait, so the level and binding are those of the moment the tip is chosen.
    const auto& player = MyPlayer::instance();
    if (!player) {
        co_return;
    }
    auto& prefs = engine::Engine::Current().GetPlayerPrefs();
    const int level = player->level();
    // Renaming goes first and ends the routine, so one run shows at most one tip. Once this tip is
    // flagged or its counter has reached 2, a run goes on to the phone tip.
    if (!player->isRenamed && !是否提示过改名字 && level <= kNewPlayerLevel &&
        prefs.GetInt(kRenameTipKey) < kTipsPerInstallation) {
        是否提示过改名字 = true;
        prefs.SetInt(kRenameTipKey, prefs.GetInt(kRenameTipKey) + 1);
        if (提示文字) {
            提示文字->SetText(kRenameTip);
        }
        ShowTip();
        co_return;
    }
    if (!player->bindPhoneNumber.empty() || 是否提示过绑定手机) {
        co_return;
    }
    bool newPlayer = false;
    // The phone tip has two separate counters, one up to level 4 and one from level 10, each good
    // for 2 showings; levels 5 to 9 get none. A level 12 player without a phone and with a second
    // counter of 1 sees the tip, the counter becomes 2, and later runs stay silent.
    if (level <= kNewPlayerLevel && prefs.GetInt(kPhoneTip1Key) < kTipsPerInstallation) {
        prefs.SetInt(kPhoneTip1Key, prefs.GetInt(kPhoneTip1Key) + 1);
        newPlayer = true;
    }
    bool show = newPlayer;
    if (level >= kGrownPlayerLevel && prefs.GetInt(kPhoneTip2Key) < kTipsPerInstallation) {
        prefs.SetInt(kPhoneTip2Key, prefs.GetInt(kPhoneTip2Key) + 1);
        show = true;
    }
    if (show) {
        是否提示过绑定手机 = true;
        if (提示文字) {
            提示文字->SetText(kPhoneTip);
        }
        ShowTip();
    }
}

void UIMainPlayer::ShowTip() {
    if (!提示框) {
        return;
    }
    提示框->SetActive(true);
    OrbUtil::UIMoveX(提示框->GetComponent<engine::ui::RectTransform>(), -kTipSlide, 0.0f, 0.0f, 1.0f,
                     kTipTime, engine::Ease::OutQuart, nullptr);
}

void UIMainPlayer::HideTip() {
    if (!提示框) {
        return;
    }
    const auto tip = 提示框;
    // ShowTip's movement in reverse, from 0 back to -20. The object is switched off only at the
    // end, since doing it earlier would cut the slide short. The callback holds its own handle to
    // the tip and so does not need the tab.
    OrbUtil::UIMoveX(提示框->GetComponent<engine::ui::RectTransform>(), 0.0f, -kTipSlide, 1.0f, 0.0f,
                     kTipTime, engine::Ease::OutQuart, [tip] { SetShown(tip, false); });
}

void UIMainPlayer::_Show() {
    SetShown(玩家界面, true);
    // Opening the tab dismisses the tip, which points the player here.
    HideTip();
}

void UIMainPlayer::_Hide() {
    SetShown(玩家界面, false);
}

void UIMainPlayer::OnClickUpdateContent() {
    UIUpdateContent::Show();
}

void UIMainPlayer::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(玩家界面);
    visit(提示框);
    visit(提示文字);
}

// --- info block ---

engine::Handle<UIMainPlayerInfo> UIMainPlayerInfo::instance() {
    return sInfo;
}

void UIMainPlayerInfo::Awake() {
    sInfo = GetComponent<UIMainPlayerInfo>();
}

void UIMainPlayerInfo::Start() {
    StartCoroutine(Refresh(), "refresh");
}

engine::Routine UIMainPlayerInfo::Refresh() {
    // Polls without end, so a number bound elsewhere appears at the next pass without any event.
    // Both objects are hidden first and then exactly one is chosen; a missing player counts as
    // having no number.
    for (;;) {
        SetShown(绑定手机, false);
        SetShown(已绑定手机, false);
        const auto& player = MyPlayer::instance();
        const std::string number = player ? player->bindPhoneNumber : std::string();
        if (number.empty()) {
            SetShown(绑定手机, true);
        } else {
            SetShown(已绑定手机, true);
            if (已绑定手机号码) {
                已绑定手机号码->SetText("已绑定手机：" + number);
            }
        }
        co_yield engine::WaitForSeconds(kRefreshSeconds);
    }
}

void UIMainPlayerInfo::BindPhoneNummber() {
    UIBindPhoneNumber::Show();
}

void UIMainPlayerInfo::BindGoogleAccount() {
    OAuth::BindGoogleAccount([](const std::shared_ptr<OAuthResult>& result) { OnGoogleSignIn(result); });
}

void UIMainPlayerInfo::OnGoogleSignIn(const std::shared_ptr<OAuthResult>& result) {
    Util::Log("Enter BindGoogleAccount!");
    // The cast gives null for a null result and for a result of another sign-in kind, so both end
    // in the same early return as an empty id or token.
    const auto google = std::dynamic_pointer_cast<GoogleOAuthResult>(result);
    if (!google || google->id().empty() || google->idToken().empty()) {
        // A cancelled or failed sign-in has nothing to bind.
        Util::LogWarning("BindGoogleAccount: Google登录失败，不发送绑定请求");
        return;
    }
    // Recorded before sending, so the request is already known when its answer is checked in
    // HandleResBindGoogleAccount.
    BindingRequests::Sent(BindingRequest::Google);
    NetworkClient::Send(std::make_shared<Msgs::ReqBindGoogleAccount>(google->id(), google->idToken()));
}

void UIMainPlayerInfo::HandleResBindGoogleAccount(const std::shared_ptr<Msg>& msg) {
    const auto res =
        HandlerMessage<Msgs::ResBindGoogleAccount>(msg, "UIMainPlayerInfo.HandleResBindGoogleAccount");
    // A message of the wrong type or an answer that BindingRequests does not accept changes
    // nothing, neither the device id nor the screen.
    if (!res || !BindingRequests::Accept(BindingRequest::Google, "ResBindGoogleAccount")) {
        return;
    }
    // Settled before the result is looked at, so a failed binding also closes the request.
    BindingRequests::Answered(BindingRequest::Google);
    const std::string title = ScriptLocalization::设置::绑定Google账号();
    if (!res->result) {
        UIMessageBox::ShowOk(title, ScriptLocalization::设置::绑定失败(), kBoxFade, nullptr);
        return;
    }
    OrbUtil::SetDeviceUUID(res->key.value_or(""));
    // With relogin the link is dropped from the box's callback, not at once, so the player can
    // read the message first.
    if (res->relogin) {
        UIMessageBox::ShowOk(title, ScriptLocalization::设置::绑定成功重登录(), kBoxFade,
                             [] { BindingRequests::DropMainServerLink(); });
    } else {
        UIMessageBox::ShowOk(title, ScriptLocalization::设置::绑定成功(), kBoxFade, nullptr);
    }
}

void UIMainPlayerInfo::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(绑定手机);
    visit(已绑定手机);
    visit(已绑定手机号码);
}

// --- widgets ---

void UIPlayerName::Refresh() {
    if (const auto& player = MyPlayer::instance(); player && 名字) {
        // Set as plain text, unlike the phone tip above, whose color tags go through SetText: tags
        // inside a player's name are shown as typed.
        名字->SetPlainText(player->playerName());
    }
}

void UIPlayerLevel::Refresh() {
    if (const auto& player = MyPlayer::instance(); player && 等级) {
        等级->SetText(std::to_string(player->level()));
    }
}

float UIPlayerLevelEXP::Progress(int exp, int levelUpEXP, bool isMaxLevel) {
    // A full bar at the highest level, and also for a need of 0 or less, which keeps the division
    // below from dividing by zero. Otherwise 30 of 120 points gives 0.25.
    if (isMaxLevel || levelUpEXP <= 0) {
        return 1.0f;
    }
    return static_cast<float>(exp) / static_cast<float>(levelUpEXP);
}

void UIPlayerLevelEXP::Refresh() {
    const auto& player = MyPlayer::instance();
    if (!player) {
        return;
    }
    // Text and bar are tested separately, so a widget with only one of them bound still works.
    if (等级) {
        等级->SetText(std::to_string(player->level()));
    }
    if (进度条) {
        进度条->SetValue(Progress(player->exp(), player->levelUpEXP(), player->isMaxLevel()));
    }
}
