/*
 * Fills and reveals the cells of the box window. SetData writes a cell's pictures and numbers and
 * switches its content off; the later Show switches the content on and fades it in, so SetData has
 * to come first. Each handle is optional, and a missing one only drops its own part.
 */
#include "ui/menus/UIOpenBoxItem.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/ItemCsv.h"
#include "services/PlayerPackageData.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIItemQuality.h"

#include <fmt/format.h>

void UIOpenBoxItem::Show(float) {
    if (!界面) {
        return;
    }
    界面->SetActive(true);
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr));
}

void UIOpenBoxItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
}

void UIOpenBoxDefaultItem::SetData(int id, int num) {
    if (界面) {
        界面->SetActive(false);
    }
    if (图标) {
        图标->SetSprite(UIItemIcon::GetIcon(id));
        图标->SetColor(UIItemIcon::GetIconColor(id));
    }
    if (数量) {
        数量->SetText(fmt::format("+{0}", num));
    }
}

void UIOpenBoxDefaultItem::VisitReferences(engine::ReferenceVisitor& visit) {
    // The base reports 界面; without this call the visitor would miss the content root.
    UIOpenBoxItem::VisitReferences(visit);
    visit(图标);
    visit(数量);
}

void UIOpenBoxFragment::SetData(int fragmentId, int oldNum, int addNum) {
    if (界面) {
        界面->SetActive(false);
    }
    const ItemCsv::ItemData* fragment = ItemCsv::GetItemData(fragmentId);
    // A fragment missing from the item table gets the frame of quality 0.
    const int quality = fragment != nullptr ? static_cast<int>(fragment->quality) : 0;
    if (背景) {
        背景->SetSprite(UIItemQuality::GetQuality(quality));
        背景->SetColor(UIItemQuality::GetQualityColor(quality));
    }
    if (武器图标) {
        武器图标->SetSprite(UIItemIcon::GetIcon(fragmentId));
        武器图标->SetColor(UIItemIcon::GetIconColor(fragmentId));
    }
    if (数量) {
        数量->SetText(fmt::format("×{0}", addNum));
    }
    // The fragment leads to its owner's item, whose category decides whether the hero or the
    // weapon inventory is asked.
    const ItemCsv::ItemData* owner = ItemCsv::GetItemData(FragmentCsv::GetItemId(fragmentId));
    PlayerPackageData::UnitData* unit = nullptr;
    if (owner != nullptr && owner->category == ItemCategory::英雄) {
        unit = PlayerPackageData::GetHeroData(owner->id);
    } else if (owner != nullptr && owner->category == ItemCategory::武器) {
        unit = PlayerPackageData::GetWeaponData(owner->id);
    }
    if (unit == nullptr || !碎片进度条) {
        return;
    }
    // The total comes from the reward entry and not from the inventory's own count. With 8 held, 5
    // added and an unlock cost of 10, the bar gets 13 of 10. A locked unit cannot be at the top
    // level, hence the fixed false.
    if (unit->isLock()) {
        碎片进度条->SetData(oldNum + addNum, unit->unlockFragment(), false);
    } else {
        碎片进度条->SetData(oldNum + addNum, unit->levelUpFragment, unit->isMaxLevel);
    }
}

void UIOpenBoxFragment::VisitReferences(engine::ReferenceVisitor& visit) {
    UIOpenBoxItem::VisitReferences(visit);
    visit(背景);
    visit(武器图标);
    visit(数量);
    visit(碎片进度条);
}
