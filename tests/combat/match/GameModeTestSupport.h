#pragma once

// A concrete match for the match-base tests: configurable kill money, money cap and player cap.

#include "CombatTestSupport.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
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

// A player with the given hero kinds (every kind by default), playing `hero`.
inline CSRef<GamePlayer> JoinPlaying(GameMode& gm, std::uint8_t id, CampId camp, HeroType hero,
                                     WeaponDatas weapons = {}, HeroDatas heroes = AllHeroes()) {
    const CSRef<GamePlayer> p =
        Join(gm, id, "acc" + std::to_string(id), camp, std::move(heroes), std::move(weapons));
    p->combatPlayer()->CreateHero(hero);
    return p;
}

inline CSRef<Hero> HeroOf(const CSRef<GamePlayer>& p) {
    return p->combatPlayer()->hero();
}

// `attacker`'s hero hits `victim`'s hero for `damage` (negative: hit points lost).
inline void Hit(const CSRef<GamePlayer>& attacker, const CSRef<GamePlayer>& victim, Fix64 damage) {
    HeroOf(victim)->BeAttacked(HeroOf(attacker).get(), nullptr, damage, HeroOf(victim)->position(),
                               combat_test::V3(1, 0, 0));
}

inline void Kill(const CSRef<GamePlayer>& attacker, const CSRef<GamePlayer>& victim) {
    Hit(attacker, victim, Fix64(-100000));
}

} // namespace match_test
