#pragma once

// UIGetFragment: the fly effect of received fragments in the scene "Main". One icon per fragment flies
// from where the reward was shown to the heroes tab for a hero's fragment or to the weapons tab for a
// weapon's; a fragment of anything else keeps the last end. The two end points are moved under the
// effect when the component is created, so their local positions are in its space.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "ui/menus/UIGetItemFly.h"

class UIGetFragment final : public engine::Component {
public:
    static engine::Handle<UIGetFragment> instance();

    engine::Handle<engine::ui::RectTransform> 英雄位置;
    engine::Handle<engine::ui::RectTransform> 武器位置;
    engine::Handle<UIGetItemFly> 获取碎片;

    // Flies n icons of the fragment `id` from `start` (local to the effect) and raises the amount label;
    // false when the icons are refused (an effect still running).
    bool ShowGetFly(int id, int n, engine::Vector2 start);

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
