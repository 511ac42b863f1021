#pragma once

// One cell of the heroes or weapons tab: the quality frame, the icon (greyed while locked), the level
// ("满级" at the top) or the locked label, the selection highlight while the introduction panel shows
// this item, and a badge when the fragments held allow the unlock or the next level. It follows its
// inventory entry every frame. The icons have no pictures of their own yet, so the cell carries the
// item's name over its icon.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "ui/menus/RosterKind.h"

#include <memory>

class UIMainUnitIntroduction;
class UnitLevelCsv;

class UIMainUnitItem : public engine::Component {
public:
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Image> 灰度图标;
    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Text> 等级;
    engine::Handle<engine::ui::Text> 未解锁;
    engine::Handle<engine::GameObject> 被选择;
    engine::Handle<engine::GameObject> 绿点;
    // The tab's introduction panel, which a tap fills.
    engine::Handle<UIMainUnitIntroduction> 介绍界面;
    UnitEntry 数据;
    std::shared_ptr<const UnitLevelCsv> 升级数据;

    void SetData(const UnitEntry& entry);
    void OnClick();
    // Whether the fragments held allow the unlock, or the next level of an owned item below the top.
    bool HasGreenPoint() const;
    void Refresh();

protected:
    virtual const RosterKind& Kind() const = 0;
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

// The twins name the shared parts after their kind.
class UIMainHeroItem final : public UIMainUnitItem {
public:
    engine::Handle<engine::ui::Image>& 英雄图标() { return 图标; }
    engine::Handle<engine::ui::Image>& 英雄灰度图标() { return 灰度图标; }
    UnitEntry& 英雄数据() { return 数据; }
    std::shared_ptr<const UnitLevelCsv>& 英雄升级数据() { return 升级数据; }

protected:
    const RosterKind& Kind() const override { return HeroRoster(); }
};

class UIMainWeaponItem final : public UIMainUnitItem {
public:
    engine::Handle<engine::ui::Image>& 武器图标() { return 图标; }
    engine::Handle<engine::ui::Image>& 武器灰度图标() { return 灰度图标; }
    UnitEntry& 武器数据() { return 数据; }
    std::shared_ptr<const UnitLevelCsv>& 武器升级数据() { return 升级数据; }

protected:
    const RosterKind& Kind() const override { return WeaponRoster(); }
};
