/*
 * Fills a tab with one cell per inventory entry and keeps its badge count. Awake switches the
 * template off, Start copies it until there are enough cells and binds each to an entry, and
 * Update asks the cells for their badges. Selection runs through the cells: a tap, or _Show acting
 * as a tap on the first cell, passes that cell's entry to the introduction panel. The heroes and
 * weapons classes add the roster, a static handle to the latest tab of their kind and the
 * listeners that open its pop-ups.
 */
#include "ui/menus/UIMainUnitTab.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/ui/Widgets.h"
#include "services/PlayerPackageData.h"
#include "ui/menus/RosterKind.h"
#include "ui/menus/UIHeroUpgrade.h"
#include "ui/menus/UIMainUnitIntroduction.h"
#include "ui/menus/UIMainUnitItem.h"
#include "ui/menus/UIUnitPopups.h"

#include <fmt/format.h>

namespace {

engine::Handle<UIMainHeroes> sHeroes;
engine::Handle<UIMainWeapons> sWeapons;

} // namespace

void UIMainUnitTab::Awake() {
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
}

void UIMainUnitTab::Start() {
    if (!模板) {
        return;
    }
    const auto entries = Kind().SortedEntries();
    const auto parent = 模板->GetGameObject()->GetParent();
    // Cells already in the list are used first, so 3 present and 5 entries make 2 copies.
    while (些.size() < entries.size()) {
        const auto copy = engine::GameObject::Instantiate(模板->GetGameObject(), parent);
        auto cell = copy->GetComponent<UIMainUnitItem>();
        if (const auto button = copy->GetComponent<engine::ui::Button>()) {
            // The listener holds a handle to the cell and tests it at the click, so it does not
            // depend on the cell still existing.
            button->onClick.AddListener([cell] {
                if (cell) {
                    cell->OnClick();
                }
            });
        }
        些.push_back(cell);
    }
    // Cell i shows entry i, so the list keeps the roster's sorted order and the front cell is the
    // one _Show opens. Cells beyond the entries are switched off.
    for (std::size_t i = 0; i < 些.size(); ++i) {
        const auto& cell = 些[i];
        if (!cell) {
            continue;
        }
        if (i < entries.size()) {
            cell->GetGameObject()->SetActive(true);
            // Named after its item, so that a cell is found by what it shows.
            cell->GetGameObject()->SetName(fmt::format("{0}", entries[i]->itemId));
            cell->SetData(entries[i]);
        } else {
            cell->GetGameObject()->SetActive(false);
        }
    }
}

void UIMainUnitTab::Update() {
    int count = 0;
    for (const auto& cell : 些) {
        // Tests the cell's own active flag, which leaves out the surplus cells switched off in
        // Start but still counts the others while a parent is hidden.
        if (cell && cell->GetGameObject()->IsActiveSelf() && cell->HasGreenPoint()) {
            ++count;
        }
    }
    if (!绿点) {
        return;
    }
    if (const auto badge = 绿点->GetGameObject()->GetParent()) {
        badge->SetActive(count > 0);
    }
    绿点->SetText(fmt::format("{0}", count));
}

void UIMainUnitTab::_Show() {
    // The click comes before the activation, so the panel already has the first cell's entry when
    // the tab turns on.
    if (!些.empty() && 些.front()) {
        些.front()->OnClick();
    }
    if (界面) {
        界面->SetActive(true);
    }
}

void UIMainUnitTab::_Hide() {
    if (界面) {
        界面->SetActive(false);
    }
}

void UIMainUnitTab::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(介绍界面);
    visit(模板);
    visit(绿点);
    visit(些);
}

engine::Handle<UIMainHeroes> UIMainHeroes::instance() {
    return sHeroes;
}

const RosterKind& UIMainHeroes::Kind() const {
    return HeroRoster();
}

void UIMainHeroes::Awake() {
    sHeroes = GetComponent<UIMainHeroes>();
    UIMainUnitTab::Awake();
    // The flag is static, so a later tab adds no second listener, which would open each pop-up
    // twice. The listeners capture nothing and look up instance() when the event fires; that is
    // why the handle above is renewed on every Awake, before this return.
    if (sIsAddEvent) {
        return;
    }
    sIsAddEvent = true;
    PlayerPackageData::heroUnlockEvent().Add([](const int& id, const bool& success) {
        if (instance() && success) {
            UIHeroUnlocked::Show(id);
        }
    });
    PlayerPackageData::heroUpgradeEventEvent().Add([](const int& id, const int& oldLevel, const int& level) {
        if (instance()) {
            UIHeroUpgrade::Show(id, oldLevel, level);
        }
    });
}

engine::Handle<UIMainWeapons> UIMainWeapons::instance() {
    return sWeapons;
}

const RosterKind& UIMainWeapons::Kind() const {
    return WeaponRoster();
}

void UIMainWeapons::Awake() {
    sWeapons = GetComponent<UIMainWeapons>();
    UIMainUnitTab::Awake();
    if (sIsAddEvent) {
        return;
    }
    sIsAddEvent = true;
    // Failed unlocks open nothing; upgrade events carry no success flag and need only a living
    // tab.
    PlayerPackageData::weaponUnlockEvent().Add([](const int& id, const bool& success) {
        if (instance() && success) {
            UIWeaponUnlocked::Show(id);
        }
    });
    PlayerPackageData::weaponUpgradeEventEvent().Add(
        [](const int& id, const int& oldLevel, const int& level) {
            if (instance()) {
                UIWeaponUpgrade::Show(id, oldLevel, level);
            }
        });
}
