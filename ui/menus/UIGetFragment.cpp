/*
 * Chooses where a fragment's icons fly by the category of the item it belongs to, then leaves the
 * flight and the amount label to the UIGetItemFly component. Awake must have run before the first
 * flight, because the effect reads the end point's anchored position as a point in its own space.
 */
#include "ui/menus/UIGetFragment.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UIItemIcon.h"

namespace {

engine::Handle<UIGetFragment> sInstance;

// Moves `end` under the effect where it stands on the canvas (a point anchored at the effect's lower
// left corner, as the effect's own points are).
void MoveUnder(const engine::Handle<engine::ui::RectTransform>& end,
               const engine::Handle<UIGetItemFly>& fly) {
    const auto flyRect = fly ? fly->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!end || !flyRect) {
        return;
    }
    // Both rectangles are read before the parent changes, since reparenting can shift the end
    // point. A centre at (500, 300) and an effect at (100, 50) give the position (400, 250).
    const engine::Vector2 centre = end->GetCanvasRect().Center();
    const engine::Rect area = flyRect->GetCanvasRect();
    end->GetGameObject()->SetParent(fly->GetGameObject(), false);
    end->SetAnchors({0, 0}, {0, 0});
    end->SetAnchoredPosition({centre.x - area.x, centre.y - area.y});
}

} // namespace

engine::Handle<UIGetFragment> UIGetFragment::instance() {
    return sInstance;
}

void UIGetFragment::Awake() {
    sInstance = GetComponent<UIGetFragment>();
    MoveUnder(英雄位置, 获取碎片);
    MoveUnder(武器位置, 获取碎片);
}

bool UIGetFragment::ShowGetFly(int id, int n, engine::Vector2 start) {
    if (!获取碎片) {
        return false;
    }
    const ItemCsv::ItemData* owner = ItemCsv::GetItemData(FragmentCsv::GetItemId(id));
    if (owner != nullptr && owner->category == ItemCategory::英雄) {
        获取碎片->结束位置Transform = 英雄位置;
    } else if (owner != nullptr && owner->category == ItemCategory::武器) {
        获取碎片->结束位置Transform = 武器位置;
    }
    const bool flies = 获取碎片->Show(UIItemIcon::GetIcon(id), n, start, nullptr);
    // The label rises even when the icons were refused, so the amount is still shown during a
    // running effect.
    获取碎片->ShowAddNum(n, start);
    return flies;
}

void UIGetFragment::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(英雄位置);
    visit(武器位置);
    visit(获取碎片);
}
