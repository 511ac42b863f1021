#pragma once

// The introduction panel of the heroes and weapons tabs: the name, the description, the statistics (with
// the differences to the next level once the fragments for it are held), the fragment bar and the unlock
// or level-up area, refreshed every frame from the inventory entry it shows. Its buttons send the unlock
// and level-up requests; too few fragments give a toast and send nothing; too little game currency for a
// level-up opens the diamond exchange for the missing amount and sends nothing. Deactivating the panel
// clears its entry.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "ui/menus/RosterKind.h"

#include <memory>

class UIFragmentProgressBar;
class UIHeroWeaponProperty;
class UnitLevelCsv;

class UIMainUnitIntroduction : public engine::Component {
public:
    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Text> 介绍;
    engine::Handle<UIHeroWeaponProperty> 属性;
    engine::Handle<UIFragmentProgressBar> 碎片进度条;
    engine::Handle<engine::GameObject> 解锁;
    engine::Handle<engine::GameObject> 不能解锁;
    engine::Handle<engine::GameObject> 能解锁;
    engine::Handle<engine::GameObject> 升级;
    engine::Handle<engine::GameObject> 不能升级;
    engine::Handle<engine::GameObject> 能升级;
    engine::Handle<engine::ui::Text> 升级游戏币数量;
    // The entry shown, or none, and its level table.
    UnitEntry 数据;
    std::shared_ptr<const UnitLevelCsv> 升级数据;

    // Fills and shows the panel.
    void SetData(const UnitEntry& entry);
    void Unlock();
    void LevelUp();
    void Refresh();

protected:
    virtual const RosterKind& Kind() const = 0;
    void Update() override { Refresh(); }
    void OnDisable() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void ShowStatistics(int level, bool withNext);
};

// The twins name the shared parts after their kind.
class UIMainHeroIntroduction final : public UIMainUnitIntroduction {
public:
    engine::Handle<engine::ui::Text>& 英雄名字() { return 名字; }
    engine::Handle<engine::ui::Text>& 英雄介绍() { return 介绍; }
    engine::Handle<UIHeroWeaponProperty>& 英雄属性() { return 属性; }
    UnitEntry& 英雄数据() { return 数据; }
    std::shared_ptr<const UnitLevelCsv>& 英雄升级数据() { return 升级数据; }

protected:
    const RosterKind& Kind() const override { return HeroRoster(); }
};

class UIMainWeaponIntroduction final : public UIMainUnitIntroduction {
public:
    void Show(const UnitEntry& entry) { SetData(entry); }
    engine::Handle<engine::ui::Text>& 武器名字() { return 名字; }
    engine::Handle<engine::ui::Text>& 武器介绍() { return 介绍; }
    engine::Handle<UIHeroWeaponProperty>& 武器属性() { return 属性; }
    UnitEntry& 武器数据() { return 数据; }
    std::shared_ptr<const UnitLevelCsv>& 武器升级数据() { return 升级数据; }

protected:
    const RosterKind& Kind() const override { return WeaponRoster(); }
};
