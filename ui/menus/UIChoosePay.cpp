/*
 * Asks for a payment method and hands it to a stored callback. The choice is kept only as the
 * active state of the two selection marks: the Choose methods switch them and OnOK reads them back
 * through GetPayType. mClosing, set by Hide and cleared by ShowThis, makes OnOK ignore taps during
 * the fade-out.
 */
#include "ui/menus/UIChoosePay.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "ui/common/UIMessageTip.h"

namespace {

engine::Handle<UIChoosePay> sChoosePay;
constexpr const char* kFadeRoutine = "fade";

bool IsActive(const engine::Handle<engine::GameObject>& object) {
    return object && object->IsActiveSelf();
}

} // namespace

engine::Handle<UIChoosePay> UIChoosePay::instance() {
    return sChoosePay;
}

void UIChoosePay::Awake() {
    sChoosePay = GetComponent<UIChoosePay>();
}

void UIChoosePay::Show(Callback callback) {
    if (const auto window = instance()) {
        window->ShowThis(std::move(callback));
    } else {
        Util::LogError("UIChoosePay: no payment choice in this scene");
    }
}

void UIChoosePay::ShowThis(Callback callback) {
    mClosing = false;
    // Stopping the running fade matters when the window reopens while still closing: the old
    // fade-out would otherwise end by deactivating it.
    StopCoroutine(kFadeRoutine);
    界面->SetActive(true);
    if (选择支付宝) {
        选择支付宝->SetActive(false);
    }
    if (选择微信) {
        选择微信->SetActive(false);
    }
    mBuy = std::move(callback);
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
}

void UIChoosePay::Hide() {
    mClosing = true;
    StopCoroutine(kFadeRoutine);
    // The fade ends after this method returns, so its callback holds its own handle and tests it
    // before use.
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

void UIChoosePay::ChooseAlipay() {
    if (选择支付宝) {
        选择支付宝->SetActive(true);
    }
    if (选择微信) {
        选择微信->SetActive(false);
    }
}

void UIChoosePay::ChooseWeChatPay() {
    if (选择支付宝) {
        选择支付宝->SetActive(false);
    }
    if (选择微信) {
        选择微信->SetActive(true);
    }
}

// With no mark active, or with both handles unset, the answer is 无, which OnOK treats as no choice
// made.
SDK::PayEnum UIChoosePay::GetPayType() const {
    if (IsActive(选择支付宝)) {
        return SDK::PayEnum::支付宝支付;
    }
    if (IsActive(选择微信)) {
        return SDK::PayEnum::微信支付;
    }
    return SDK::PayEnum::无;
}

void UIChoosePay::OnOK() {
    if (mClosing) {
        return; // one OK is one purchase, also while the window fades out
    }
    const SDK::PayEnum choice = GetPayType();
    if (choice == SDK::PayEnum::无) {
        UIMessageTip::ShowMessage("请选择支付方式");
        return;
    }
    Hide();
    // Running a copy keeps the callback intact if it calls Show, which replaces mBuy.
    if (const Callback buy = mBuy) {
        buy(choice);
    }
}

void UIChoosePay::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(选择支付宝);
    visit(选择微信);
}
