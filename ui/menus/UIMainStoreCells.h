#pragma once

// The store's shelf cells, one kind per kind of goods. A cell shows its shelf (UIMainStoreCommodity::
// SetData), keeps its countdown running ("00:00:00" once the offer has ended) and decides on a tap
// whether to open a purchase dialog, buy at once through UIMainStore::Buy, play an advertisement, or
// only say that the shelf is taken ("已购买" for a priced shelf, "已获得" for a free one).
//
// State rule of every cell but the advertisement cell: exactly one of 购买 (priced, can buy), 已购买
// (priced, cannot), 免费 (free, can buy), 已获得 (free, cannot) is shown. A shelf is priced when its price
// is not 0; a gift box when its money price text is not empty. A diamond shelf sold for money always
// shows 购买.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "foundation/ListenEvent.h"
#include "services/PlayerStoreData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIFragmentProgressBar;

class UIMainStoreCommodity : public engine::Component {
public:
    using StoreCommodity = PlayerStoreData::StoreCommodity;

    virtual void SetData(std::shared_ptr<StoreCommodity> data) = 0;
    virtual void OnClick() = 0;

    engine::Handle<engine::GameObject> 限购时间;
    engine::Handle<engine::ui::Text> 限购时间显示;
    std::shared_ptr<StoreCommodity> 数据;

    // Whether the shelf's offer has ended since it was set (its countdown reached 0).
    bool CountdownEnded() const;

protected:
    void Update() override { UpdateCountdown(); }
    // 限购时间 shown exactly when the shelf has an end.
    void SetCountdown();
    void UpdateCountdown();
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    // The offer was still running when the shelf was set.
    bool mCountdownRunning = false;
};

// The four state objects and the state rule.
class UIMainStoreStateCell : public UIMainStoreCommodity {
public:
    engine::Handle<engine::GameObject> 购买;
    engine::Handle<engine::GameObject> 已购买;
    engine::Handle<engine::GameObject> 免费;
    engine::Handle<engine::GameObject> 已获得;

protected:
    void ApplyState(bool priced);
    // The toast of a shelf that cannot be bought.
    static void TakenToast(bool priced);
    // A tap on a shelf with a purchase dialog: the taken toast when it cannot be bought, a free one taken at
    // once, else `openDialog`; nothing without a shelf.
    static void TapToBuy(const std::shared_ptr<StoreCommodity>& data,
                         const std::function<void()>& openDialog);
    // The shelf's price in the box of its currency, the other box hidden.
    static void ShowCurrencyPrice(const engine::Handle<engine::ui::Text>& gameCurrency,
                                  const engine::Handle<engine::ui::Text>& diamond,
                                  const StoreCommodity& data);
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainStoreGiftBoxItem final : public UIMainStoreStateCell {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Text> 金钱标示;
    engine::Handle<engine::ui::Text> 金钱数量;

    void SetData(std::shared_ptr<StoreCommodity> data) override;
    void OnClick() override;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool Priced() const;
};

class UIMainStoreFragmentItem final : public UIMainStoreStateCell {
public:
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;
    engine::Handle<engine::ui::Text> 游戏币数量;
    engine::Handle<engine::ui::Text> 钻石数量;
    engine::Handle<UIFragmentProgressBar> 碎片进度条;

    void SetData(std::shared_ptr<StoreCommodity> data) override;
    void OnClick() override;

protected:
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainStoreMagicBoxItem final : public UIMainStoreStateCell {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 游戏币数量;
    engine::Handle<engine::ui::Text> 钻石数量;

    void SetData(std::shared_ptr<StoreCommodity> data) override;
    void OnClick() override;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainStoreGameCurrencyItem final : public UIMainStoreStateCell {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;
    engine::Handle<engine::ui::Text> 钻石数量;
    std::vector<std::string> 游戏币图标;

    void SetData(std::shared_ptr<StoreCommodity> data) override;
    void OnClick() override;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainStoreDiamondItem final : public UIMainStoreStateCell {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;
    engine::Handle<engine::ui::Text> 金钱标示;
    engine::Handle<engine::ui::Text> 金钱数量;
    std::vector<std::string> 钻石图标;

    void SetData(std::shared_ptr<StoreCommodity> data) override;
    void OnClick() override;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainStore2XPasswordCard final : public UIMainStoreStateCell {
public:
    engine::Handle<engine::ui::Text> 钻石数量;

    void SetData(std::shared_ptr<StoreCommodity> data) override;
    void OnClick() override;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainStoreWatchADsItem final : public UIMainStoreCommodity {
public:
    engine::Handle<engine::GameObject> 观看;
    engine::Handle<engine::GameObject> 已看完;
    engine::Handle<engine::ui::Text> 广告剩余次数;
    engine::Handle<engine::ui::Text> 游戏币数量;
    std::string mADsRemainLocalizeFormat = "{0}";

    void SetData(std::shared_ptr<StoreCommodity> data) override;
    void OnClick() override;
    void OnADStoreFinish(bool result);
    // The label's translation (the format of the plays left) has been applied.
    void OnLocalize(const std::string& translation);

protected:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Refresh();
    ListenEvent<bool>::Callback mListener;
    bool mSubscribed = false;
};

// The fragment bar of a fragment item: held against the unlock need while its hero or weapon is locked,
// else against the next level's need; left alone for a fragment of anything else.
void ShowFragmentProgress(UIFragmentProgressBar& bar, int fragmentItemId);
// A price box: the price text's parent shown and the price written.
void ShowPriceBox(const engine::Handle<engine::ui::Text>& price, int value);
void HidePriceBox(const engine::Handle<engine::ui::Text>& price);
