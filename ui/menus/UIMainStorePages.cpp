/*
 * Fills the store tab's pages with pooled cells and asks the server for a new list when a
 * countdown runs out. Refresh first returns the page's cells to the pools held by the UIMainStore
 * instance, then the page's _Refresh walks its shelf list, takes a cell per usable shelf and hands
 * it the shelf through SetData. The pools belong to the tab and not to a page, so a cell one page
 * gives back can next appear on another. Update watches the cells in use, and mAsked keeps an
 * ended countdown from asking again until the next Refresh.
 */
#include "ui/menus/UIMainStorePages.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "net/NetworkClient.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/DateTime.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainStoreCells.h"

#include <fmt/format.h>

#include <exception>

namespace {

using engine::GameObject;
using engine::Handle;

// The tab's pool and template of each kind of cell.
template <class Cell>
struct Kind;
// Kind has no general definition, so a cell type without its own specialization fails to compile.
// Both functions return references, so 商品 and 回收商品 change the tab's own pool and not a copy.
template <>
struct Kind<UIMainStoreGiftBoxItem> {
    static auto& Pool(UIMainStore& store) { return store.礼包缓存; }
    static auto& Template(UIMainStore& store) { return store.礼包模板; }
};
template <>
struct Kind<UIMainStoreFragmentItem> {
    static auto& Pool(UIMainStore& store) { return store.碎片缓存; }
    static auto& Template(UIMainStore& store) { return store.碎片模板; }
};
template <>
struct Kind<UIMainStoreMagicBoxItem> {
    static auto& Pool(UIMainStore& store) { return store.宝箱缓存; }
    static auto& Template(UIMainStore& store) { return store.宝箱模板; }
};
template <>
struct Kind<UIMainStoreGameCurrencyItem> {
    static auto& Pool(UIMainStore& store) { return store.游戏币缓存; }
    static auto& Template(UIMainStore& store) { return store.游戏币模板; }
};
template <>
struct Kind<UIMainStoreDiamondItem> {
    static auto& Pool(UIMainStore& store) { return store.钻石缓存; }
    static auto& Template(UIMainStore& store) { return store.钻石模板; }
};
template <>
struct Kind<UIMainStoreWatchADsItem> {
    static auto& Pool(UIMainStore& store) { return store.广告缓存; }
    static auto& Template(UIMainStore& store) { return store.广告模板; }
};
template <>
struct Kind<UIMainStore2XPasswordCard> {
    static auto& Pool(UIMainStore& store) { return store.双倍密码卡缓存; }
    static auto& Template(UIMainStore& store) { return store.双倍密码卡模板; }
};

// Takes an idle cell (a new copy of the template when the pool is empty) and places it last under
// `parent`, shown.
template <class Cell>
Handle<Cell> 商品(std::vector<Handle<Cell>>& pool, std::vector<Handle<Cell>>& inUse,
                  const Handle<Cell>& cellTemplate, const Handle<GameObject>& holder,
                  const Handle<GameObject>& parent) {
    // The pool is filled before the common path below, so a fresh copy and a reused cell are
    // parented, shown and recorded by the same lines. Without a template there is nothing to copy
    // and the shelf goes without a cell.
    if (pool.empty()) {
        if (!cellTemplate) {
            return nullptr;
        }
        const auto copy = GameObject::Instantiate(cellTemplate->GetGameObject(), holder);
        // Hidden while it still sits under the holder; it is shown once it has its place under the
        // parent.
        copy->SetActive(false);
        pool.push_back(copy->template GetComponent<Cell>());
    }
    // Cells leave at the front and return at the back. The handle is erased before it is tested,
    // so one whose cell is gone does not stay in the pool.
    Handle<Cell> cell = pool.front();
    pool.erase(pool.begin());
    if (!cell) {
        return nullptr;
    }
    inUse.push_back(cell);
    cell->GetGameObject()->SetParent(parent, false);
    cell->GetGameObject()->SetActive(true);
    return cell;
}

// Gives every cell in use back: hidden, under the holder of idle cells, at the end of the pool.
template <class Cell>
void 回收商品(std::vector<Handle<Cell>>& pool, std::vector<Handle<Cell>>& inUse,
              const Handle<GameObject>& holder) {
    // Cells return in the order they were taken: with C idle and A, B in use, the pool becomes C,
    // A, B, and C is taken next. A handle whose cell is gone is dropped here.
    for (const auto& cell : inUse) {
        if (!cell) {
            continue;
        }
        cell->GetGameObject()->SetActive(false);
        cell->GetGameObject()->SetParent(holder, false);
        pool.push_back(cell);
    }
    inUse.clear();
}

// Cell is deduced from the list passed in, which also picks the matching pool and template through
// Kind. Returns null when there is no store instance, so callers must accept a null cell.
template <class Cell>
Handle<Cell> Take(std::vector<Handle<Cell>>& inUse, const Handle<GameObject>& parent) {
    const auto store = UIMainStore::instance();
    if (!store) {
        return nullptr;
    }
    return 商品(Kind<Cell>::Pool(*store), inUse, Kind<Cell>::Template(*store), store->缓存列表, parent);
}

// Without a store instance there is no pool to return to, so the page just forgets its cells.
template <class Cell>
void GiveBack(std::vector<Handle<Cell>>& inUse) {
    const auto store = UIMainStore::instance();
    if (!store) {
        inUse.clear();
        return;
    }
    回收商品(Kind<Cell>::Pool(*store), inUse, store->缓存列表);
}

// Accepts the null that Take may return, so the page loops need no test of their own.
template <class Cell>
void SetShelf(const Handle<Cell>& cell, const std::shared_ptr<PlayerStoreData::StoreCommodity>& shelf) {
    if (cell) {
        cell->SetData(shelf);
    }
}

// An item id that is not found or whose lookup throws gives no category. The exception is logged
// and stops here, so one bad id costs its own shelf and not the rest of the page.
std::optional<ItemCategory> CategoryOf(int itemId) {
    try {
        if (const ItemCsv::ItemData* item = ItemCsv::GetItemData(itemId)) {
            return item->category;
        }
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    return std::nullopt;
}

// Text for the warning about a shelf without a matching cell: the category's name, or for an id
// without a category, such as 1234, "物品1234".
std::string CategoryText(int itemId, std::optional<ItemCategory> category) {
    return category ? std::string(ItemCategoryName(*category)) : "物品" + std::to_string(itemId);
}

// Null handles are left out, which lets Update call the cells from Cells() without testing them.
template <class Cell>
void AddCells(std::vector<Handle<UIMainStoreCommodity>>& cells, const std::vector<Handle<Cell>>& inUse) {
    for (const auto& cell : inUse) {
        if (cell) {
            cells.push_back(cell);
        }
    }
}

} // namespace

// This and the six members below differ only in the list they pass to Take, and that list decides
// the kind of cell. The cell is recorded in the list as in use, so the next Refresh gives it back.
Handle<UIMainStoreGiftBoxItem> UIMainStoreSub::_礼包(const Handle<GameObject>& parent) {
    return Take(礼包, parent);
}
Handle<UIMainStoreFragmentItem> UIMainStoreSub::_碎片(const Handle<GameObject>& parent) {
    return Take(碎片, parent);
}
Handle<UIMainStoreMagicBoxItem> UIMainStoreSub::_宝箱(const Handle<GameObject>& parent) {
    return Take(宝箱, parent);
}
Handle<UIMainStoreDiamondItem> UIMainStoreSub::_钻石(const Handle<GameObject>& parent) {
    return Take(钻石, parent);
}
Handle<UIMainStoreGameCurrencyItem> UIMainStoreSub::_游戏币(const Handle<GameObject>& parent) {
    return Take(游戏币, parent);
}
Handle<UIMainStoreWatchADsItem> UIMainStoreSub::_广告(const Handle<GameObject>& parent) {
    return Take(广告, parent);
}
Handle<UIMainStore2XPasswordCard> UIMainStoreSub::_双倍密码卡(const Handle<GameObject>& parent) {
    return Take(双倍密码卡, parent);
}

// All seven lists are given back before _Refresh takes new cells. Returned cells leave the page,
// so the new ones line up in shelf order, and they can be reused at once instead of copying
// templates. Clearing mAsked lets the rebuilt page ask again when a countdown ends.
void UIMainStoreSub::Refresh() {
    GiveBack(礼包);
    GiveBack(碎片);
    GiveBack(宝箱);
    GiveBack(游戏币);
    GiveBack(钻石);
    GiveBack(广告);
    GiveBack(双倍密码卡);
    mAsked = false;
    _Refresh();
}

std::vector<Handle<UIMainStoreCommodity>> UIMainStoreSub::Cells() const {
    std::vector<Handle<UIMainStoreCommodity>> cells;
    AddCells(cells, 礼包);
    AddCells(cells, 碎片);
    AddCells(cells, 宝箱);
    AddCells(cells, 游戏币);
    AddCells(cells, 钻石);
    AddCells(cells, 广告);
    AddCells(cells, 双倍密码卡);
    return cells;
}

bool UIMainStoreSub::IsShelf(const Shelf& shelf) {
    return shelf != nullptr && shelf->shelvesIndex >= 0;
}

// An ended cell stays ended until the page is rebuilt, so without mAsked a request would go out on
// each update. One ended cell is enough, because the request covers the page's whole list.
void UIMainStoreSub::Update() {
    if (mAsked) {
        return;
    }
    for (const auto& cell : Cells()) {
        if (cell->CountdownEnded()) {
            AskForList();
            return;
        }
    }
}

// mAsked is set first, whichever way the request goes. The daily, reward-box and game-currency
// stores have a StoreData that sends its own request; the activity and recharge stores take the
// default branch and send the message directly, if connected.
void UIMainStoreSub::AskForList() {
    mAsked = true;
    const StoreID store = Store();
    PlayerStoreData::StoreData* data = nullptr;
    switch (store) {
    case StoreID::日常商店:
        data = &PlayerStoreData::dailyStoreData();
        break;
    case StoreID::宝箱商店:
        data = &PlayerStoreData::magicBoxStoreData();
        break;
    case StoreID::游戏币商店:
        data = &PlayerStoreData::gameCurrencyStoreData();
        break;
    default:
        break;
    }
    if (data != nullptr) {
        // The copy counts as expired from now: the store's own request (with its spacing) goes out.
        data->expiryDate = platform::DateTime::UtcNow();
        data->Update();
    } else if (NetworkClient::IsTcpConnected()) {
        NetworkClient::Send(std::make_shared<Msgs::ReqListOfStoreCommodity>(store));
    }
}

void UIMainStoreSub::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(礼包);
    visit(碎片);
    visit(宝箱);
    visit(游戏币);
    visit(钻石);
    visit(广告);
    visit(双倍密码卡);
    visit(商店列表);
}

// The item's category chooses the kind of cell. A shelf without a category equals none of the
// compared values and so ends in the warning.
void UIMainStoreActivity::_Refresh() {
    const auto& shelves = PlayerStoreData::activityStoreCommodities();
    for (const auto& shelf : shelves) {
        if (!IsShelf(shelf)) {
            continue;
        }
        const auto category = CategoryOf(shelf->itemId);
        if (category == ItemCategory::双倍密码卡) {
            SetShelf(_双倍密码卡(商店列表), shelf);
        } else if (category == ItemCategory::广告) {
            SetShelf(_广告(商店列表), shelf);
        } else if (category == ItemCategory::礼包) {
            SetShelf(_礼包(商店列表), shelf);
        } else {
            Util::LogWarning(fmt::format("未知类型 {0}", CategoryText(shelf->itemId, category)));
        }
    }
    // An empty list hides the whole page; a Refresh that finds entries shows it again.
    GetGameObject()->SetActive(!shelves.empty());
}

// Picks cells by category as the activity page does, but from a different set: this page takes
// currency, diamonds, fragments and reward boxes, and has no branch for gift boxes or
// advertisements.
void UIMainStoreDaily::_Refresh() {
    for (const auto& shelf : PlayerStoreData::dailyStoreCommodities()) {
        if (!IsShelf(shelf)) {
            continue;
        }
        const auto category = CategoryOf(shelf->itemId);
        if (category == ItemCategory::游戏币) {
            SetShelf(_游戏币(商店列表), shelf);
        } else if (category == ItemCategory::钻石) {
            SetShelf(_钻石(商店列表), shelf);
        } else if (category == ItemCategory::碎片) {
            SetShelf(_碎片(商店列表), shelf);
        } else if (category == ItemCategory::宝箱) {
            SetShelf(_宝箱(商店列表), shelf);
        } else if (category == ItemCategory::双倍密码卡) {
            SetShelf(_双倍密码卡(商店列表), shelf);
        } else {
            Util::LogWarning(fmt::format("未知类型 {0}", CategoryText(shelf->itemId, category)));
        }
    }
}

// Runs two checks: the store's own refresh countdown, then the cells' offers through the base
// class.
void UIMainStoreDaily::Update() {
    const int countdown = PlayerStoreData::dailyStoreRefreshCountdown();
    if (刷新时间) {
        刷新时间->SetText(OrbUtil::FormatTime(static_cast<float>(countdown)) + "后刷新");
    }
    // Reacts to the step down to 0, not to 0 itself: readings of 2, 1, 0, 0 ask once, at the first
    // 0. The initial -1 keeps a page whose first reading is 0 from asking. mLastCountdown must be
    // stored before the early return, or the next update would see the same step again.
    const bool reachedZero = mLastCountdown > 0 && countdown == 0;
    mLastCountdown = countdown;
    if (reachedZero) {
        AskForList();
        return;
    }
    UIMainStoreSub::Update();
}

void UIMainStoreDaily::VisitReferences(engine::ReferenceVisitor& visit) {
    UIMainStoreSub::VisitReferences(visit);
    visit(刷新时间);
}

// This page and the two below use one kind of cell each, so they don't look up the item's
// category.
void UIMainStoreMagicBox::_Refresh() {
    for (const auto& shelf : PlayerStoreData::magicBoxStoreCommodities()) {
        if (IsShelf(shelf)) {
            SetShelf(_宝箱(商店列表), shelf);
        }
    }
}

void UIMainStoreGameCurrency::_Refresh() {
    for (const auto& shelf : PlayerStoreData::gameCurrencyStoreCommodities()) {
        if (IsShelf(shelf)) {
            SetShelf(_游戏币(商店列表), shelf);
        }
    }
}

void UIMainStoreDiamond::_Refresh() {
    for (const auto& shelf : PlayerStoreData::rechargeStoreCommodities()) {
        if (IsShelf(shelf)) {
            SetShelf(_钻石(商店列表), shelf);
        }
    }
}
