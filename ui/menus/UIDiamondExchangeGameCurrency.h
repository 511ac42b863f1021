#pragma once

// The diamond exchange and the diamond shortage, windows of the scene "Main". UIDiamondExchangeGameCurrency
// offers to buy exactly the missing game currency with diamonds at the exchange table's price (no offer
// when no row covers the amount); accepting sends the exchange, or opens UINoEnoughDiamond when the
// diamonds do not reach. Each button acts once per showing: a press while the window fades out does
// nothing. Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <memory>

class Msg;

class UIDiamondExchangeGameCurrency final : public engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr float kFadeTime = 0.1f;

    static engine::Handle<UIDiamondExchangeGameCurrency> instance();
    static void Show(int lackGameCurrency, Callback ok, Callback cancel);

    void ShowThis(int lackGameCurrency, Callback ok, Callback cancel);
    void OnOk();
    void OnCancel();

    // Binds the reply's handler to its slot (after Msg::Init).
    static void BindHandlers();
    static void HandleResDiamondExchangeGameCurrency(const std::shared_ptr<Msg>& msg);

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 提示文本;
    int mLackGameCurrency = 0;
    int mNeedDiamond = 0;
    Callback mOK;
    Callback mCancel;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Close();
    bool mClosing = false;
};

class UINoEnoughDiamond final : public engine::Component {
public:
    using Callback = std::function<void()>;

    static engine::Handle<UINoEnoughDiamond> instance();
    static void NoEnoughDiamond(Callback ok, Callback cancel);

    void NoEnoughDiamondThis(Callback ok, Callback cancel);
    void OnOk();
    void OnCancel();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 消息;
    Callback mOK;
    Callback mCancel;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Close();
    bool mClosing = false;
};
