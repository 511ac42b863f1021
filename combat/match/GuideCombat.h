#pragma once

// GuideCombat: the scripted tutorial combat a new player plays once, offline.
//
// Fixed rules and no timer: the match ends only when the tutorial script calls FinishGuide, and
// CampA, the player's camp, wins. Every position counts as inside a base (changing hero and buying
// weapons work anywhere), the initial-weapon choice is closed for every player, a kill pays 1000,
// money is capped at 99999, at most 10 players (robots included) take part, and robots can only play
// KillerX.
//
// Its one template, "GuideCombat/GuideCombat.xml", is loaded at start-up; the document's root element
// "GuideCombat" holds GameMode's template part (read and written by GameMode, the loader handles the
// root). A tutorial match is a clone of the template and keeps GameMode's Destroy, CloneTo and Init.

#include "combat/match/GameMode.h"

class GuideCombat final : public GameMode {
public:
    // A template (the XML loader's form).
    GuideCombat() = default;
    GuideCombat(std::uint32_t runtimeUniqueID, bool isRealDrive);

    // Loads the template; it stays null when the file is missing or unreadable.
    static void InitResources();
    // A tutorial match cloned from the template; the error "没有GuideCombatTemplate" and null while no
    // live template exists.
    static CSRef<GuideCombat> CreateGuideCombat(std::uint32_t runtimeUniqueID, bool isRealDrive);
    static CSRef<GuideCombat> GetGuideCombatTemplate();

    // Called by the tutorial script when its last step is done.
    void FinishGuide();

    CSRef<GameMode> Instantiate(std::uint32_t id, bool isRealDrive) override;
    // Also marks the player's initial weapon as chosen.
    void _AddGamePlayer(const CSRef<GamePlayer>& player) override;
    int GetKillAddMoney() const override { return 1000; }
    bool IsInBase(CampId, const Fix64Vector3&) const override { return true; }
    int GetMaxMoney() const override { return 99999; }
    int GetMaxPlayerCount() const override { return 10; }
    HeroDatas GetRobotHeroDatas() const override;
    void SerializeGameData(Stream&) const override {}
    void DeserializeGameData(Stream&) override {}
};
