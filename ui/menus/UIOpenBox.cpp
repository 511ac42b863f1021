/*
 * Takes an opened box from its reward list to the top-bar counters. The player record's hook
 * reaches ShowThis, which fills pooled cells and sums the currencies won; the coroutine _Show then
 * reveals the cells in turn, and Hide fades the window out and passes the sums to StartFlies.
 * Fade-in and fade-out share one routine name and the reveal has its own, so that a new box can
 * stop whichever is running. 是否显示完毕 and mClosing decide whether Hide acts.
 */
#include "ui/menus/UIOpenBox.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/WaitForSeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIItemIcon.h"

#include <algorithm>
#include <string>

namespace {

engine::Handle<UIOpenBox> sInstance;
constexpr const char* kFadeRoutine = "fade";
constexpr const char* kRevealRoutine = "reveal";

// The next cell of `pool` for the p-th child: a free one, else a new copy of `model` beside it.
template <class Cell>
engine::Handle<Cell> TakeCell(std::vector<engine::Handle<Cell>>& pool, std::size_t& used,
                              const engine::Handle<Cell>& model) {
    // `used` starts at 0 for each box and never passes the pool's size. After a box that needed 3
    // cells, one that needs 5 reuses those 3 and makes 2 copies.
    if (used == pool.size()) {
        const auto copy =
            engine::GameObject::Instantiate(model->GetGameObject(), model->GetGameObject()->GetParent());
        pool.push_back(copy->template GetComponent<Cell>());
    }
    return pool[used++];
}

template <class Cell>
void HideUnused(const std::vector<engine::Handle<Cell>>& pool, std::size_t used) {
    // Cells left from a larger earlier box stay in the pool, switched off, for later use.
    for (std::size_t i = used; i < pool.size(); ++i) {
        if (pool[i]) {
            pool[i]->GetGameObject()->SetActive(false);
        }
    }
}

// How far left and right of the centre the two flies start when a box gave both currencies.
constexpr float kFlySpread = 150.0f;

// The point `dx` right of the centre of a fly effect, in the effect's own space (its points are anchored
// at its lower-left corner).
engine::Vector2 FromCentre(const engine::Handle<UIGetItemFly>& fly, float dx) {
    // A 400 by 200 effect with dx -150 gives (50, 100). Without an effect or its rectangle the
    // size counts as zero and the point is (dx, 0).
    const auto rect = fly ? fly->GetComponent<engine::ui::RectTransform>() : nullptr;
    const engine::Vector2 size = rect ? rect->GetSize() : engine::Vector2{};
    return {size.x / 2 + dx, size.y / 2};
}

} // namespace

engine::Handle<UIOpenBox> UIOpenBox::instance() {
    return sInstance;
}

void UIOpenBox::Awake() {
    sInstance = GetComponent<UIOpenBox>();
    // The hook captures no window; it goes through the static Show, which looks up the current
    // instance at each call.
    MyPlayer::hooks().showOpenBox = [](std::int32_t boxId, const std::vector<BoxRewardEntry>& entries) {
        UIOpenBox::Show(boxId, entries);
    };
    if (碎片模板) {
        碎片模板->GetGameObject()->SetActive(false);
    }
    if (默认物品模板) {
        默认物品模板->GetGameObject()->SetActive(false);
    }
}

void UIOpenBox::Show(int boxId, const std::vector<BoxRewardEntry>& items) {
    if (const auto window = instance()) {
        window->ShowThis(boxId, items);
    } else {
        Util::LogError("UIOpenBox: no box-opening window in this scene; box " + std::to_string(boxId) +
                       " not shown");
    }
}

void UIOpenBox::ShowThis(int boxId, const std::vector<BoxRewardEntry>& items) {
    // A new box replaces the reveal still running: one reveal at a time.
    StopCoroutine(kRevealRoutine);
    StopCoroutine(kFadeRoutine);
    // A fade-out stopped above no longer reaches its end callback, which is the other place that
    // clears this flag. Left set, it would make Hide refuse to close the new box.
    mClosing = false;
    if (Box图标) {
        Box图标->SetSprite(UIItemIcon::GetIcon(boxId));
        Box图标->SetColor(UIItemIcon::GetIconColor(boxId));
    }
    获得游戏币 = 0;
    获得钻石 = 0;
    const int n = static_cast<int>(items.size());
    if (物品列表) {
        // Half the item count rounded up, but at least 4: up to 8 items give 4, 9 or 10 give 5.
        物品列表->constraintCount = std::max((n + 1) / 2, kMinConstraint);
    }
    std::vector<engine::Handle<UIOpenBoxItem>> cells;
    std::size_t fragments = 0;
    std::size_t others = 0;
    for (std::size_t p = 0; p < items.size(); ++p) {
        const auto& [id, oldNum, addNum] = items[p];
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
        if (item == nullptr) {
            Util::LogWarning("UIOpenBox: 物品" + std::to_string(id) + "不在物品表中，按普通物品显示");
        }
        // A fragment without a fragment template, like an item missing from the table, falls
        // through to the default cell.
        if (item != nullptr && item->category == ItemCategory::碎片 && 碎片模板) {
            const auto cell = TakeCell(碎片些, fragments, 碎片模板);
            cell->GetGameObject()->SetActive(true);
            // The two kinds come from separate pools, so creation order is not the server's order.
            // Placing the cells by ascending p fixes it: positions 0 to p-1 are already settled,
            // and inserting at p only pushes back what follows.
            cell->GetGameObject()->SetSiblingIndex(p);
            cell->SetData(id, oldNum, addNum);
            cells.push_back(cell);
        } else if (默认物品模板) {
            if (item != nullptr && item->category == ItemCategory::游戏币) {
                获得游戏币 += addNum;
            } else if (item != nullptr && item->category == ItemCategory::钻石) {
                获得钻石 += addNum;
            }
            const auto cell = TakeCell(默认物品些, others, 默认物品模板);
            // The cell object is switched on now, but its SetData hides the content, which appears
            // only when _Show reaches the cell.
            cell->GetGameObject()->SetActive(true);
            cell->GetGameObject()->SetSiblingIndex(p);
            cell->SetData(id, addNum);
            cells.push_back(cell);
        }
    }
    HideUnused(碎片些, fragments);
    HideUnused(默认物品些, others);
    界面->SetActive(true);
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
    StartCoroutine(_Show(std::move(cells)), kRevealRoutine);
}

// The list is taken by value, so the coroutine owns it after ShowThis has returned.
engine::Routine UIOpenBox::_Show(std::vector<engine::Handle<UIOpenBoxItem>> cells) {
    是否显示完毕 = false;
    co_yield engine::WaitForSeconds(kFirstDelay);
    for (const auto& cell : cells) {
        if (cell) {
            cell->Show(kCellTime);
        }
        // The wait also follows the last cell, so that its fade-in ends before closing is allowed.
        // Three cells appear at about 0.3, 0.7 and 1.1 s, and Hide works from 1.5 s. An empty box
        // can be closed after 0.3 s.
        co_yield engine::WaitForSeconds(kCellTime);
    }
    是否显示完毕 = true;
}

void UIOpenBox::Hide() {
    if (!是否显示完毕 || mClosing) {
        return;
    }
    mClosing = true;
    // The end callback runs after the fade, when the window may be gone, so it holds a handle it
    // can test and not a bare this.
    const auto self = GetComponent<UIOpenBox>();
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [self] {
                                              if (!self) {
                                                  return;
                                              }
                                              self->界面->SetActive(false);
                                              self->mClosing = false;
                                              self->StartFlies();
                                          }),
                   kFadeRoutine);
}

void UIOpenBox::StartFlies() {
    const auto& player = MyPlayer::instance();
    const auto game = UIGameCurrency::instance();
    const auto diamond = UIDiamond::instance();
    const bool both = 获得游戏币 > 0 && 获得钻石 > 0;
    if (获得游戏币 > 0 && game) {
        // The balance is read as already including the gain: with 500 held and 120 won, the
        // counter starts at 380 and counts up to 500.
        game->ShowGetFly(player->gameCurrency() - 获得游戏币, 获得游戏币,
                         FromCentre(game->获取游戏币, both ? -kFlySpread : 0.0f));
    }
    if (获得钻石 > 0 && diamond) {
        // The diamonds start right of the centre and the game currency left of it only when both
        // were won; a single gain starts at the centre.
        diamond->ShowGetFly(player->diamond() - 获得钻石, 获得钻石,
                            FromCentre(diamond->获取钻石, both ? kFlySpread : 0.0f));
    }
}

void UIOpenBox::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(Box图标);
    visit(物品列表);
    visit(碎片模板);
    visit(默认物品模板);
    visit(碎片些);
    visit(默认物品些);
}
