#pragma once

// UIChoosePay: the choice between Alipay and WeChat Pay for a real-money purchase, a window of "Main".
// OK without a choice says "请选择支付方式" and stays open; OK with one closes the window and passes the
// choice on; closing it otherwise drops the purchase. An OK while the window fades out does nothing.
// Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/menus/UIMainStore.h"

#include <functional>

class UIChoosePay final : public engine::Component {
public:
    using Callback = std::function<void(SDK::PayEnum)>;
    static constexpr float kFadeTime = 0.1f;

    static engine::Handle<UIChoosePay> instance();
    static void Show(Callback callback);

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::GameObject> 选择支付宝;
    engine::Handle<engine::GameObject> 选择微信;
    Callback mBuy;

    void ShowThis(Callback callback);
    void Hide();
    void ChooseAlipay();
    void ChooseWeChatPay();
    SDK::PayEnum GetPayType() const;
    void OnOK();

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool mClosing = false;
};
