#pragma once

// The purchase dialogs of the store, windows of "Main": fragments (UIBuyFragment), game currency
// (UIBuyGameCurrency), a gift box with its contents (UIBuyGiftBox), a reward box (UIBuyMagicBox) and
// double password cards (UIBuy2XPasswordCard). Each shows what the shelf gives and costs (a price the
// player cannot afford in the not-enough colour), checks the balance where the shelf costs game currency
// or diamonds (the exchange or shortage dialog instead of a purchase), buys through UIMainStore::Buy and
// closes once the reward of a successful purchase is on its way ("WaitBuySuceessed").
//
// One purchase at a time: while a request is in flight OnBuy does nothing; the shelf's purchase reply
// (true or false), the dialog's Show or Hide, or a Buy that sent nothing ends it, so a refused purchase
// can be tried again. A refused purchase leaves the dialog open. Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/ListenEvent.h"
#include "services/PlayerStoreData.h"

#include <memory>
#include <string>
#include <vector>

class UIFragmentProgressBar;

class UIStoreBuyDialog : public engine::Component {
public:
    using StoreCommodity = PlayerStoreData::StoreCommodity;
    static constexpr float kFadeTime = 0.1f;
    static constexpr float kCloseDelay = 0.2f;
    static constexpr const char* kWaitRoutine = "WaitBuySuceessed";

    engine::Handle<engine::GameObject> 界面;
    std::shared_ptr<StoreCommodity> 数据;

    void ShowThis(std::shared_ptr<StoreCommodity> data);
    void Hide();
    void OnBuy();
    // A purchase request of this dialog waits for its reply.
    bool IsBuying() const { return mBuying; }

protected:
    void Start() override;
    void OnDestroy() override;
    virtual void Fill() = 0;
    // Whether the balance allows the purchase; otherwise the dialog has opened the exchange or shortage
    // dialog and nothing is bought.
    virtual bool CheckBalance() { return true; }
    // Waits for the reward effect of a successful purchase, then closes.
    virtual engine::Routine WaitBuySuceessed() = 0;
    // The shortage dialog for diamonds, whose OK closes this dialog at once.
    void NoEnoughDiamond();
    // The exchange dialog for the missing game currency when short of it (false), else true.
    bool CheckGameCurrency();
    // The shortage dialog when a shelf priced in diamonds costs more than the balance (false), else true.
    bool CheckDiamond();
    // The price of a shelf priced in game currency in the not-enough colour while the balance is short.
    void ColourGameCurrencyPrice(const engine::Handle<engine::ui::Text>& price) const;
    void CloseNow();
    // Waits for this dialog's purchase to succeed, then deactivates 界面 after `delay` (no fade).
    engine::Routine CloseAfterSuccess(float delay);
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void OnBuyResult(bool result, StoreID storeId);
    bool mBuying = false;
    bool mSucceeded = false;
    ListenEvent<bool, StoreID, int, int>::Callback mListener;
};

class UIBuy2XPasswordCard final : public UIStoreBuyDialog {
public:
    static engine::Handle<UIBuy2XPasswordCard> instance();
    static void Show(std::shared_ptr<StoreCommodity> data);

    engine::Handle<engine::GameObject> 免费;
    engine::Handle<engine::ui::Text> 钻石数量;
    engine::Handle<engine::ui::Text> 翻倍密码卡数量;
    engine::Handle<engine::ui::Text> 剩余翻倍密码卡数量;

protected:
    void Awake() override;
    void Fill() override;
    engine::Routine WaitBuySuceessed() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIBuyFragment final : public UIStoreBuyDialog {
public:
    static engine::Handle<UIBuyFragment> instance();
    static void Show(std::shared_ptr<StoreCommodity> data);

    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;
    engine::Handle<engine::ui::Text> 游戏币数量;
    engine::Handle<engine::ui::Text> 钻石数量;
    engine::Handle<UIFragmentProgressBar> 碎片进度条;
    engine::Handle<engine::GameObject> 购买;
    engine::Handle<engine::GameObject> 已购买;

protected:
    void Awake() override;
    void Update() override;
    void Fill() override;
    bool CheckBalance() override;
    engine::Routine WaitBuySuceessed() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIBuyGameCurrency final : public UIStoreBuyDialog {
public:
    static engine::Handle<UIBuyGameCurrency> instance();
    static void Show(std::shared_ptr<StoreCommodity> data, const std::string& icon);

    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;
    engine::Handle<engine::ui::Text> 钻石数量;

protected:
    void Awake() override;
    void Fill() override;
    bool CheckBalance() override;
    engine::Routine WaitBuySuceessed() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    std::string mIcon;
};

class UIBuyGiftBoxFragment final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 武器图标;
    engine::Handle<engine::ui::Text> 数量;
    engine::Handle<UIFragmentProgressBar> 碎片进度条;

    void SetData(int fragmentId, int addNum);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIBuyGiftBoxItem final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;

    void SetData(int id, int num);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIBuyGiftBox final : public UIStoreBuyDialog {
public:
    static engine::Handle<UIBuyGiftBox> instance();
    static void Show(std::shared_ptr<StoreCommodity> data);

    engine::Handle<engine::ui::Image> 礼包Icon;
    engine::Handle<engine::GameObject> 免费;
    engine::Handle<engine::ui::Text> 金钱标示;
    engine::Handle<engine::ui::Text> 金钱数量;
    engine::Handle<UIBuyGiftBoxFragment> 碎片模板;
    engine::Handle<UIBuyGiftBoxItem> 物品模板;
    std::vector<engine::Handle<UIBuyGiftBoxFragment>> 碎片些;
    std::vector<engine::Handle<UIBuyGiftBoxItem>> 物品些;

protected:
    void Awake() override;
    void Fill() override;
    engine::Routine WaitBuySuceessed() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIBuyMagicBox final : public UIStoreBuyDialog {
public:
    static engine::Handle<UIBuyMagicBox> instance();
    static void Show(std::shared_ptr<StoreCommodity> data);

    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 游戏币数量;
    engine::Handle<engine::ui::Text> 钻石数量;

protected:
    void Awake() override;
    void Update() override;
    void Fill() override;
    bool CheckBalance() override;
    engine::Routine WaitBuySuceessed() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
