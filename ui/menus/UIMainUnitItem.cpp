/*
 * Builds a cell's look in two stages. SetData writes what follows from which item it is (icons,
 * frame, name), and Refresh rewrites what can change while the entry stays the same: locked or
 * owned, level, highlight, badge. The highlight is not stored in the cell: OnClick hands the entry
 * to the shared introduction panel, and each cell compares its own item id with the panel's.
 */
#include "ui/menus/UIMainUnitItem.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UIItemQuality.h"
#include "ui/menus/UIMainUnitIntroduction.h"

#include <fmt/format.h>

namespace {

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

template <class Part>
void SetShown(const engine::Handle<Part>& part, bool shown) {
    if (part) {
        part->GetGameObject()->SetActive(shown);
    }
}

} // namespace

void UIMainUnitItem::SetData(const UnitEntry& entry) {
    数据 = entry;
    升级数据 = entry ? Kind().LevelTable(entry->itemId) : nullptr;
    if (entry) {
        const std::string icon = Kind().Icon(entry->itemId);
        for (const auto& image : {图标, 灰度图标}) {
            if (image) {
                image->SetSprite(icon);
            }
        }
        if (背景) {
            const int quality = static_cast<int>(entry->quality);
            背景->SetSprite(UIItemQuality::GetQuality(quality));
            背景->SetColor(UIItemQuality::GetQualityColor(quality));
        }
        if (名字) {
            名字->SetText(Kind().DisplayName(entry->itemId));
        }
    }
    Refresh();
}

void UIMainUnitItem::OnClick() {
    if (数据 && 介绍界面) {
        介绍界面->SetData(数据);
    }
    Refresh();
}

// With 10 fragments needed, 9 held gives no badge and 10 does. The threshold is the unlock cost
// while locked and the level-up cost after; at the top level the fragments held no longer matter.
bool UIMainUnitItem::HasGreenPoint() const {
    if (!数据) {
        return false;
    }
    if (数据->isLock()) {
        return 数据->currentFragment() >= 数据->unlockFragment();
    }
    return !数据->isMaxLevel && 数据->currentFragment() >= 数据->levelUpFragment;
}

void UIMainUnitItem::Refresh() {
    if (!数据) {
        return;
    }
    // Compared by item id, and a panel without an entry highlights no cell.
    SetShown(被选择, 介绍界面 && 介绍界面->数据 && 介绍界面->数据->itemId == 数据->itemId);
    const bool locked = 数据->isLock();
    SetShown(灰度图标, locked);
    SetShown(未解锁, locked);
    SetShown(图标, !locked);
    SetShown(等级, !locked);
    if (!locked && 等级) {
        等级->SetText(数据->isMaxLevel ? std::string("满级") : fmt::format("{0}级", 数据->level()));
    }
    SetShown(绿点, HasGreenPoint());
}

void UIMainUnitItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(背景);
    visit(图标);
    visit(灰度图标);
    visit(名字);
    visit(等级);
    visit(未解锁);
    visit(被选择);
    visit(绿点);
    visit(介绍界面);
}
