#pragma once

// The five store pages of the store tab, one under the other: activity offers, the daily store, the
// reward-box store, the game-currency store and the diamond (recharge) store. Refresh gives every cell
// back to the tab's pools and lays out one cell per shelf of the page's store, in list order; a shelf
// the server marked empty (a null entry, or index -1) gets no cell.
//
// When a countdown the page shows reaches 0 (a cell's offer, or the daily store's refresh), the page asks
// the server for its store's list once; the list's arrival rebuilds it.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "gamedata/StoreID.h"
#include "services/PlayerStoreData.h"

#include <vector>

class UIMainStore;
class UIMainStoreGiftBoxItem;
class UIMainStoreFragmentItem;
class UIMainStoreMagicBoxItem;
class UIMainStoreGameCurrencyItem;
class UIMainStoreDiamondItem;
class UIMainStoreWatchADsItem;
class UIMainStore2XPasswordCard;
class UIMainStoreCommodity;

class UIMainStoreSub : public engine::Component {
public:
    std::vector<engine::Handle<UIMainStoreGiftBoxItem>> 礼包;
    std::vector<engine::Handle<UIMainStoreFragmentItem>> 碎片;
    std::vector<engine::Handle<UIMainStoreMagicBoxItem>> 宝箱;
    std::vector<engine::Handle<UIMainStoreGameCurrencyItem>> 游戏币;
    std::vector<engine::Handle<UIMainStoreDiamondItem>> 钻石;
    std::vector<engine::Handle<UIMainStoreWatchADsItem>> 广告;
    std::vector<engine::Handle<UIMainStore2XPasswordCard>> 双倍密码卡;
    engine::Handle<engine::GameObject> 商店列表;

    void Refresh();
    // The cells in use, of every kind.
    std::vector<engine::Handle<UIMainStoreCommodity>> Cells() const;
    // The store whose list this page shows.
    virtual StoreID Store() const = 0;

    engine::Handle<UIMainStoreGiftBoxItem> _礼包(const engine::Handle<engine::GameObject>& parent);
    engine::Handle<UIMainStoreFragmentItem> _碎片(const engine::Handle<engine::GameObject>& parent);
    engine::Handle<UIMainStoreMagicBoxItem> _宝箱(const engine::Handle<engine::GameObject>& parent);
    engine::Handle<UIMainStoreDiamondItem> _钻石(const engine::Handle<engine::GameObject>& parent);
    engine::Handle<UIMainStoreGameCurrencyItem> _游戏币(const engine::Handle<engine::GameObject>& parent);
    engine::Handle<UIMainStoreWatchADsItem> _广告(const engine::Handle<engine::GameObject>& parent);
    engine::Handle<UIMainStore2XPasswordCard> _双倍密码卡(const engine::Handle<engine::GameObject>& parent);

protected:
    using Shelf = std::shared_ptr<PlayerStoreData::StoreCommodity>;

    virtual void _Refresh() = 0;
    void Update() override;
    // Asks the server for this page's list (once until the next rebuild).
    void AskForList();
    // Whether a shelf can have a cell: not a null entry, not the empty-shelf index -1.
    static bool IsShelf(const Shelf& shelf);
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool mAsked = false;
};

class UIMainStoreActivity final : public UIMainStoreSub {
public:
    StoreID Store() const override { return StoreID::活动商店; }

protected:
    void _Refresh() override;
};

class UIMainStoreDaily final : public UIMainStoreSub {
public:
    engine::Handle<engine::ui::Text> 刷新时间;
    StoreID Store() const override { return StoreID::日常商店; }

protected:
    void _Refresh() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    int mLastCountdown = -1;
};

class UIMainStoreMagicBox final : public UIMainStoreSub {
public:
    StoreID Store() const override { return StoreID::宝箱商店; }

protected:
    void _Refresh() override;
};

class UIMainStoreGameCurrency final : public UIMainStoreSub {
public:
    StoreID Store() const override { return StoreID::游戏币商店; }

protected:
    void _Refresh() override;
};

class UIMainStoreDiamond final : public UIMainStoreSub {
public:
    StoreID Store() const override { return StoreID::充值商店; }

protected:
    void _Refresh() override;
};
