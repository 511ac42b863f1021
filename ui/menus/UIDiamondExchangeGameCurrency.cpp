/*
 * Runs two confirmation windows: one trades diamonds for missing game currency, the other reports
 * a lack of diamonds and leads to the store. ShowThis prices the exchange, OnOk checks the balance
 * and either sends the request or opens the shortage window, and the server's reply arrives
 * separately in HandleResDiamondExchangeGameCurrency, which starts the counter animation. Each
 * window keeps its own callbacks and an mClosing flag, set by Close and cleared on showing, so
 * that one opening accepts one answer.
 */
#include "ui/menus/UIDiamondExchangeGameCurrency.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "gamedata/DiamondExchangeGameCurrencyCsv.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/MyPlayer.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIMainMenuTab.h"

#include <fmt/format.h>

namespace {

engine::Handle<UIDiamondExchangeGameCurrency> sExchange;
engine::Handle<UINoEnoughDiamond> sShortage;
constexpr const char* kFadeRoutine = "fade";

} // namespace

engine::Handle<UIDiamondExchangeGameCurrency> UIDiamondExchangeGameCurrency::instance() {
    return sExchange;
}

void UIDiamondExchangeGameCurrency::Awake() {
    sExchange = GetComponent<UIDiamondExchangeGameCurrency>();
}

void UIDiamondExchangeGameCurrency::Show(int lackGameCurrency, Callback ok, Callback cancel) {
    if (const auto window = instance()) {
        window->ShowThis(lackGameCurrency, std::move(ok), std::move(cancel));
    } else {
        Util::LogError("UIDiamondExchangeGameCurrency: no exchange window in this scene");
    }
}

void UIDiamondExchangeGameCurrency::ShowThis(int lackGameCurrency, Callback ok, Callback cancel) {
    mLackGameCurrency = lackGameCurrency;
    mNeedDiamond = DiamondExchangeGameCurrencyCsv::ExchangeGameCurrencyNeedDiamondNumber(lackGameCurrency);
    // Without a positive price the method stops here: the new callbacks are neither stored nor
    // called, so a caller cannot rely on getting an answer.
    if (mNeedDiamond <= 0) {
        return;
    }
    mOK = std::move(ok);
    mCancel = std::move(cancel);
    mClosing = false;
    // A fade-out still running from the last closing would deactivate the window after it has been
    // shown again.
    StopCoroutine(kFadeRoutine);
    界面->SetActive(true);
    提示文本->SetText(fmt::format("是否花费<color=#{0}>{1}钻石</color>兑换<color=#{2}>{3}游戏币</color>？",
                                  UICurrencyColor::GetDiamondColor16(), mNeedDiamond,
                                  UICurrencyColor::GetGameCurrencyColor16(), mLackGameCurrency));
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
}

void UIDiamondExchangeGameCurrency::Close() {
    mClosing = true;
    StopCoroutine(kFadeRoutine);
    // The callback captures a handle of its own and tests it, since the window may be gone by the
    // time the fade ends.
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

void UIDiamondExchangeGameCurrency::OnOk() {
    if (mClosing) {
        return; // one tap is one exchange
    }
    const auto player = MyPlayer::instance();
    // The balance is read at the tap, not when the window opened, because it can change in
    // between.
    if (!player || player->diamond() < mNeedDiamond) {
        UINoEnoughDiamond::NoEnoughDiamond(nullptr, nullptr);
    } else {
        // The request carries the game currency wanted, not the diamond price that the window
        // displayed.
        NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(mLackGameCurrency));
    }
    Close();
    // The callback runs after either branch and before any reply, so it means that the player
    // confirmed, not that the currency has arrived. It is copied first because it may show this
    // window again and replace mOK.
    if (const Callback ok = mOK) {
        ok();
    }
}

void UIDiamondExchangeGameCurrency::OnCancel() {
    // Shares the flag with OnOk, so a cancel during the fade-out cannot follow an accepted OK.
    if (mClosing) {
        return;
    }
    Close();
    if (const Callback cancel = mCancel) {
        cancel();
    }
}

// Has to run before the first exchange reply arrives, since the binding is what routes that
// message to the handler by name.
void UIDiamondExchangeGameCurrency::BindHandlers() {
    MsgHandle::Bind("HandleResDiamondExchangeGameCurrency",
                    &UIDiamondExchangeGameCurrency::HandleResDiamondExchangeGameCurrency);
}

void UIDiamondExchangeGameCurrency::HandleResDiamondExchangeGameCurrency(const std::shared_ptr<Msg>& msg) {
    // The cast yields null for a null message as well as for one of another type, and both end in
    // the logged error.
    const auto res = std::dynamic_pointer_cast<Msgs::ResDiamondExchangeGameCurrency>(msg);
    if (!res) {
        Util::LogError("HandleResDiamondExchangeGameCurrency: not a ResDiamondExchangeGameCurrency");
        return;
    }
    Util::Log("钻石兑换游戏币 " + std::to_string(res->gameCurrency));
    // The balance pushed before the reply already holds the exchanged amount: the counter counts up to
    // it from what it was. Without a counter in this scene nothing is shown.
    const auto counter = UIGameCurrency::instance();
    const auto player = MyPlayer::instance();
    if (counter && player) {
        // With a balance of 1500 after gaining 500, the counter starts at 1000 and climbs back to
        // 1500.
        const int gained = res->gameCurrency;
        counter->ShowGetFly(player->gameCurrency() - gained, gained, {0.0f, 0.0f});
    }
}

void UIDiamondExchangeGameCurrency::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(提示文本);
}

engine::Handle<UINoEnoughDiamond> UINoEnoughDiamond::instance() {
    return sShortage;
}

void UINoEnoughDiamond::Awake() {
    sShortage = GetComponent<UINoEnoughDiamond>();
}

// Either callback may be null, as in the exchange window's call: the handlers test for an empty
// one before calling it.
void UINoEnoughDiamond::NoEnoughDiamond(Callback ok, Callback cancel) {
    if (const auto window = instance()) {
        window->NoEnoughDiamondThis(std::move(ok), std::move(cancel));
    } else {
        Util::LogError("UINoEnoughDiamond: no shortage window in this scene");
    }
}

void UINoEnoughDiamond::NoEnoughDiamondThis(Callback ok, Callback cancel) {
    mOK = std::move(ok);
    mCancel = std::move(cancel);
    mClosing = false;
    // As in the exchange window, a pending fade-out must not hide the reopened window.
    StopCoroutine(kFadeRoutine);
    界面->SetActive(true);
    消息->SetText(fmt::format("<color=#{0}>钻石</color>花完了，去商店购买一些吧？",
                              UICurrencyColor::GetDiamondColor16()));
    StartCoroutine(OrbUtil::FadeInWindow(界面, UIDiamondExchangeGameCurrency::kFadeTime, nullptr),
                   kFadeRoutine);
}

void UINoEnoughDiamond::Close() {
    mClosing = true;
    StopCoroutine(kFadeRoutine);
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, UIDiamondExchangeGameCurrency::kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

void UINoEnoughDiamond::OnOk() {
    if (mClosing) {
        return;
    }
    Close();
    // The store tab is looked up by its path in the scene, so renaming or moving one of those
    // objects makes this step do nothing, without an error. The window still closes and the
    // callback still runs.
    if (const auto store = engine::GameObject::Find("UIMain/菜单/商店")) {
        if (const auto tab = store->GetComponent<UIMainMenuTab>()) {
            tab->Show();
        }
    }
    // Runs after the tab switch, so the callback finds the store tab already requested.
    if (const Callback ok = mOK) {
        ok();
    }
}

void UINoEnoughDiamond::OnCancel() {
    if (mClosing) {
        return;
    }
    // Closing first sets mClosing, so a repeated tap cannot run the callback twice; a callback
    // that reopens the window clears the flag again.
    Close();
    if (const Callback cancel = mCancel) {
        cancel();
    }
}

void UINoEnoughDiamond::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(消息);
}
