/*
 * Drives the detail panel of one unit: its texts, statistics, fragment bar, and the unlock and
 * level-up actions. SetData stores the entry and its level table, then Refresh shows the unit as
 * locked, at its top level or able to level up. What differs between kinds of unit goes through
 * Kind(). Unlock and LevelUp check the entry again before they act and don't call Refresh
 * themselves. OnDisable drops the entry, and all three do nothing until SetData brings another.
 */
#include "ui/menus/UIMainUnitIntroduction.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/Util.h"
#include "gamedata/UnitLevelCsv.h"
#include "services/MyPlayer.h"
#include "ui/common/UIMessageTip.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UIFragmentProgressBar.h"
#include "ui/menus/UIHeroWeaponProperty.h"

#include <fmt/format.h>

#include <span>

namespace {

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// Counts as 0 without a player, so a cost above 0 then shows in the not-enough colour.
int GameCurrency() {
    const auto player = MyPlayer::instance();
    return player ? player->gameCurrency() : 0;
}

} // namespace

void UIMainUnitIntroduction::SetData(const UnitEntry& entry) {
    数据 = entry;
    // Must be set before Refresh, since ShowStatistics reads its rows from this table.
    升级数据 = entry ? Kind().LevelTable(entry->itemId) : nullptr;
    GetGameObject()->SetActive(true);
    if (entry) {
        if (名字) {
            名字->SetText(Kind().DisplayName(entry->itemId));
        }
        if (介绍) {
            介绍->SetText(Kind().Introduction(entry->itemId));
        }
    }
    Refresh();
}

void UIMainUnitIntroduction::OnDisable() {
    数据.reset();
    升级数据.reset();
}

// Shows the values of `level` and, if asked, those of the level after it. When the table has no
// such next row, an empty span is passed instead.
void UIMainUnitIntroduction::ShowStatistics(int level, bool withNext) {
    if (!属性) {
        return;
    }
    const UnitLevelCsvData* row = 升级数据 ? 升级数据->GetLevelData(level) : nullptr;
    if (row == nullptr) {
        // A table without the row shows no statistics rather than values read from nothing.
        属性->SetData({}, {}, {});
        return;
    }
    const UnitLevelCsvData* next = withNext ? 升级数据->GetLevelData(level + 1) : nullptr;
    属性->SetData(升级数据->valueNames(), row->values,
                  next != nullptr ? std::span<const Fix64>(next->values) : std::span<const Fix64>());
}

void UIMainUnitIntroduction::Refresh() {
    if (!数据) {
        return;
    }
    // Both groups are hidden first and at most one is shown again: 解锁 for a locked unit, 升级 for
    // one that can still level up, neither at the top level.
    SetShown(解锁, false);
    SetShown(升级, false);
    const int held = 数据->currentFragment();
    if (数据->isLock()) {
        const int need = 数据->unlockFragment();
        // Exactly one of the two is shown. With a need of 10, holding 7 shows 不能解锁 and holding 10
        // shows 能解锁.
        SetShown(不能解锁, held < need);
        SetShown(能解锁, held >= need);
        if (碎片进度条) {
            碎片进度条->GetGameObject()->SetActive(true);
            碎片进度条->SetData(held, need, false);
        }
        // A locked unit is shown with its level 1 values and no comparison.
        ShowStatistics(1, false);
        SetShown(解锁, true);
        return;
    }
    if (数据->isMaxLevel) {
        ShowStatistics(数据->level(), false);
        if (碎片进度条) {
            碎片进度条->GetGameObject()->SetActive(false);
        }
        return;
    }
    const int cost = 数据->levelUpGameCurrency;
    if (升级游戏币数量) {
        升级游戏币数量->SetText(fmt::format("{0}", cost));
        升级游戏币数量->SetColor(GameCurrency() < cost ? UICurrencyColor::GetNoEnoughColor()
                                                       : engine::Color::White());
    }
    // Fragments alone decide this. Too little currency just colours the cost, because LevelUp can
    // still offer an exchange. The next level's values appear once the fragments suffice.
    const bool enough = held >= 数据->levelUpFragment;
    SetShown(不能升级, !enough);
    SetShown(能升级, enough);
    ShowStatistics(数据->level(), enough);
    if (碎片进度条) {
        碎片进度条->GetGameObject()->SetActive(true);
        碎片进度条->SetData(held, 数据->levelUpFragment, 数据->isMaxLevel);
    }
    SetShown(升级, true);
}

void UIMainUnitIntroduction::Unlock() {
    if (!数据 || !数据->isLock()) {
        return;
    }
    if (数据->currentFragment() < 数据->unlockFragment()) {
        UIMessageTip::ShowMessage("解锁碎片不足");
        return;
    }
    // A currency price is only logged; the unlock goes ahead on fragments alone.
    if (数据->unlockGameCurrency() > 0) {
        Util::LogWarning(Kind().UnlockWarning());
    }
    Kind().Unlock(数据->itemId);
}

void UIMainUnitIntroduction::LevelUp() {
    if (!数据 || 数据->isLock() || 数据->isMaxLevel) {
        return;
    }
    if (数据->currentFragment() < 数据->levelUpFragment) {
        UIMessageTip::ShowMessage("升级碎片不足");
        return;
    }
    const int cost = 数据->levelUpGameCurrency;
    const int have = GameCurrency();
    if (have >= cost) {
        Kind().LevelUp(数据->itemId);
        return;
    }
    // Asks for the missing part only: with a cost of 500 and 320 held, the exchange opens for 180.
    // The level-up is not sent on this path.
    UIDiamondExchangeGameCurrency::Show(cost - have, nullptr, nullptr);
}

void UIMainUnitIntroduction::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(名字);
    visit(介绍);
    visit(属性);
    visit(碎片进度条);
    visit(解锁);
    visit(不能解锁);
    visit(能解锁);
    visit(升级);
    visit(不能升级);
    visit(能升级);
    visit(升级游戏币数量);
}
