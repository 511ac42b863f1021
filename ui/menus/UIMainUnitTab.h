#pragma once

// The heroes and weapons tabs of "Main", twins: every hero (weapon) of the inventory, owned or not, as a
// cell, by ascending quality and then by item id (weapons: by the price of their kind), made once when
// the tab starts and following their entries after; the introduction panel opens on the first cell when
// the tab shows. The tab's badge on its menu button counts the cells whose badge shows, every frame,
// also while the tab is hidden. The server's unlock and level-up results open the matching pop-up while
// a tab of the kind is alive; their listeners are added once per process.

#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "ui/menus/UIMainMenuTab.h"

#include <vector>

class UIMainUnitItem;
class UIMainUnitIntroduction;

class UIMainUnitTab : public UIMainMenuTab {
public:
    engine::Handle<engine::GameObject> 界面;
    engine::Handle<UIMainUnitIntroduction> 介绍界面;
    engine::Handle<UIMainUnitItem> 模板;
    engine::Handle<engine::ui::Text> 绿点;
    std::vector<engine::Handle<UIMainUnitItem>> 些;

protected:
    virtual const class RosterKind& Kind() const = 0;
    void Awake() override;
    void Start() override;
    void Update() override;
    void _Show() override;
    void _Hide() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainHeroes final : public UIMainUnitTab {
public:
    // Whether the inventory listeners have been added in this process (tests clear it together with
    // the inventory's listeners).
    static inline bool sIsAddEvent = false;
    static engine::Handle<UIMainHeroes> instance();
    // The shared parts under the names of the kind.
    engine::Handle<engine::GameObject>& 英雄界面() { return 界面; }
    engine::Handle<UIMainUnitIntroduction>& 英雄介绍界面() { return 介绍界面; }
    std::vector<engine::Handle<UIMainUnitItem>>& 英雄些() { return 些; }

protected:
    const RosterKind& Kind() const override;
    void Awake() override;
};

class UIMainWeapons final : public UIMainUnitTab {
public:
    static inline bool sIsAddEvent = false;
    static engine::Handle<UIMainWeapons> instance();
    engine::Handle<engine::GameObject>& 武器界面() { return 界面; }
    engine::Handle<UIMainUnitIntroduction>& 武器介绍界面() { return 介绍界面; }
    std::vector<engine::Handle<UIMainUnitItem>>& 武器些() { return 些; }

protected:
    const RosterKind& Kind() const override;
    void Awake() override;
};
