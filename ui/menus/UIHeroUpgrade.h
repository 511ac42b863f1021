#pragma once

// UIHeroUpgrade: the pop-up of "Main" after a hero's level-up (see UIUnitPopups.h): the hero's name,
// icon and quality frame, the new level and only the statistics that changed between the two level rows
// the server named.

#include "ui/menus/UIUnitPopups.h"

class UIHeroUpgrade final : public UIUnitUpgrade {
public:
    static engine::Handle<UIHeroUpgrade> instance();
    static void Show(int id, int oldLevel, int currentLevel);
    static void Hide();

protected:
    void Awake() override;
    const RosterKind& Kind() const override;
};
