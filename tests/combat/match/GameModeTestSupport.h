#pragma once

// A concrete match for the match-base tests: configurable kill money, money cap and player cap.

#include "CombatTestSupport.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"

#include <initializer_list>
#include <string>

namespace match_test {

class TestMode final : public GameMode {
public:
    TestMode() = default;
    TestMode(std::uint32_t id, bool isRealDrive)
        : GameMode(id, isRealDrive) {}

    CSRef<GameMode> Instantiate(std::uint32_t id, bool isRealDrive) override {
        CSRef<TestMode> m = CSNew<TestMode>(id, isRealDrive);
        CloneTo(*m);
        return m;
    }
    void CloneTo(GameMode& target) const override {
        GameMode::CloneTo(target);
        auto& t = static_cast<TestMode&>(target);
        t.killMoney = killMoney;
        t.maxMoney = maxMoney;
        t.maxPlayers = maxPlayers;
    }
    int GetKillAddMoney() const override { return killMoney; }
    int GetMaxMoney() const override { return maxMoney; }
    int GetMaxPlayerCount() const override { return maxPlayers; }
    void SerializeGameData(Stream&) const override {}
    void DeserializeGameData(Stream&) override {}

    int killMoney = 300;
    int maxMoney = 10000;
    int maxPlayers = 10;
};

// Every hero kind, each at level 1.
inline HeroDatas AllHeroes() {
    HeroDatas d;
    for (HeroType t :
         {HeroType::FireWaterfall, HeroType::KillerX, HeroType::PinkHairLoli, HeroType::GhostSword}) {
        d.Set(t, 1);
    }
    return d;
}

// The given weapon kinds, each at level 1.
inline WeaponDatas Weapons(std::initializer_list<WeaponType> kinds) {
    WeaponDatas d;
    for (WeaponType t : kinds) {
        d.Set(t, 1);
    }
    return d;
}

inline CSRef<GamePlayer> Join(GameMode& gm, std::uint8_t id, std::string account, CampId camp,
                              HeroDatas heroes = {}, WeaponDatas weapons = {}) {
    return GamePlayer::Create(gm, PlayerId(id), account, account, camp, std::move(heroes),
                              std::move(weapons));
}

} // namespace match_test
