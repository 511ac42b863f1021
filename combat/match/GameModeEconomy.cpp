// GameMode's money, purchases, robots, statistics and kill ranking.

#include "combat/Combat.h"
#include "combat/CombatCamp.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "combat/WeaponInterface.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/HeroRobot.h"
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

namespace {

// The item id of the item named `name`; kinds without an item are counted under 0, and so is every
// kind while the item table is unusable (its failure is logged): a kill is counted whole or not at all.
int ItemIdOf(std::string_view name) {
    try {
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(name);
        return item != nullptr ? item->id : 0;
    } catch (const std::exception& e) {
        Util::LogException(e);
        return 0;
    }
}

bool IsABCamp(CampId c) {
    return c == CampId::CampA || c == CampId::CampB;
}

CSRef<IWeapon> LiveShootWeapon(const CSRef<Hero>& hero) {
    CSRef<IWeapon> w = hero->shootWeapon();
    return w && !w->isDestroyed() ? w : CSRef<IWeapon>();
}

} // namespace

CSRef<PlayerRTData> GameMode::CreateRTDate() const {
    return CSNew<PlayerRTData>();
}

CSRef<PlayerRTData> GameMode::GetPlayerRTData(const CSRef<GamePlayer>& player) const {
    if (!player) {
        return {};
    }
    for (const auto& [p, record] : mPlayerRTData) {
        if (p.get() == player.get()) {
            return record;
        }
    }
    return {};
}

int GameMode::SortKillRank(const CSRef<GamePlayer>& a, const CSRef<GamePlayer>& b) const {
    const CSRef<PlayerRTData> ra = GetPlayerRTData(a);
    const CSRef<PlayerRTData> rb = GetPlayerRTData(b);
    if (!ra) {
        return rb ? 1 : 0;
    }
    if (!rb) {
        return -1;
    }
    if (ra->killCount != rb->killCount) {
        return ra->killCount > rb->killCount ? -1 : 1;
    }
    return ra->enterTime < rb->enterTime ? -1 : 1;
}

void GameMode::SortRanking() {
    std::sort(mKillCountRank.begin(), mKillCountRank.end(),
              [this](const CSRef<GamePlayer>& a, const CSRef<GamePlayer>& b) {
                  // A strict order: "1 otherwise" would make equal entries compare both ways.
                  return a.get() != b.get() && SortKillRank(a, b) < 0 && SortKillRank(b, a) > 0;
              });
}

void GameMode::AddMoney(PlayerRTData& record, int amount) {
    // Summed in 64 bits: the clamped total is asked for, and a cap near INT_MAX must not overflow.
    const std::int64_t sum = std::int64_t{record.money} + amount;
    const std::int64_t capped = std::min<std::int64_t>(sum, GetMaxMoney());
    record.money = static_cast<int>(std::max<std::int64_t>(capped, std::numeric_limits<int>::min()));
}

void GameMode::AddMoney(const CSRef<GamePlayer>& player) {
    if (const CSRef<PlayerRTData> record = GetPlayerRTData(player)) {
        AddMoney(*record, 1000);
    }
}

bool GameMode::CouldChangeHeroOrBuy(const CSRef<GamePlayer>& player) const {
    if (!player || !IsABCamp(player->campId())) {
        return false;
    }
    // "No hero" means no hero object: a dead hero still stands where it fell, and buys or changes
    // only when that is in its own base.
    const CSRef<CombatPlayer>& cp = player->combatPlayer();
    const CSRef<Hero> hero = cp ? cp->hero() : CSRef<Hero>();
    if (!hero) {
        return true;
    }
    return IsInBase(player->campId(), hero->position());
}

bool GameMode::CouldChangeHero(const CSRef<GamePlayer>& player) const {
    return CouldChangeHeroOrBuy(player);
}

bool GameMode::CouldBuyWeapon(const CSRef<GamePlayer>& player) const {
    return CouldChangeHeroOrBuy(player);
}

void GameMode::ChangeHero(const CSRef<GamePlayer>& player, HeroType heroType) {
    if (!CouldChangeHero(player)) {
        return;
    }
    const std::uint8_t* level = player->heroDatas().Find(heroType);
    if (level != nullptr && *level != 0) {
        if (player->combatPlayer()) {
            player->combatPlayer()->CreateHero(heroType);
        }
        return;
    }
    Util::LogWarning("英雄未解锁, account=" + player->playerAccount() +
                     ", hero=" + std::string(HeroTypeName(heroType)));
}

bool GameMode::HoldsUnlockedWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) const {
    const std::uint8_t* level = player->weaponDatas().Find(weaponType);
    return level != nullptr && *level != 0;
}

void GameMode::BuyWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) {
    if (!CouldBuyWeapon(player)) {
        return;
    }
    if (!HoldsUnlockedWeapon(player, weaponType)) {
        Util::LogWarning("购买武器未解锁, account=" + player->playerAccount() +
                         ", weapon=" + std::string(WeaponTypeName(weaponType)));
        return;
    }
    const CSRef<PlayerRTData> record = GetPlayerRTData(player);
    const CSRef<Weapon> tmpl = Weapon::GetWeaponTemplateByType(weaponType);
    const CSRef<Hero> hero = player->combatPlayer() ? player->combatPlayer()->hero() : CSRef<Hero>();
    if (!record || !tmpl || !hero) {
        return;
    }
    if (record->money >= tmpl->price()) {
        const CSRef<Weapon> w = Weapon::CreateWeaponByType(weaponType, mCombat);
        if (!w) {
            return;
        }
        record->money -= tmpl->price();
        hero->SetShootWeapon(w, hero->position());
        record->spentMoney += tmpl->price();
        return;
    }
    Util::LogWarning("钱不够, account=" + player->playerAccount() + ", money=" +
                     std::to_string(record->money) + ", weapon=" + std::string(WeaponTypeName(weaponType)) +
                     ", weaponprice=" + std::to_string(tmpl->price()));
}

void GameMode::SelectInitialWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) {
    const CSRef<PlayerRTData> record = GetPlayerRTData(player);
    if (!record) {
        return;
    }
    if (record->isSelectInitialWeapon) {
        Util::LogWarning("已经选择过初始武器, account=" + player->playerAccount() +
                         ", weapon=" + std::string(WeaponTypeName(weaponType)));
        return;
    }
    if (!HoldsUnlockedWeapon(player, weaponType)) {
        Util::LogWarning("选择初始武器未解锁, account=" + player->playerAccount() +
                         ", weapon=" + std::string(WeaponTypeName(weaponType)));
        return;
    }
    if (Weapon::GetWeaponTemplateByType(weaponType)) {
        const CSRef<Hero> hero = player->combatPlayer() ? player->combatPlayer()->hero() : CSRef<Hero>();
        if (!hero) {
            return;
        }
        if (const CSRef<Weapon> w = Weapon::CreateWeaponByType(weaponType, mCombat)) {
            hero->SetShootWeapon(w, hero->position());
        }
    }
    record->isSelectInitialWeapon = true;
}

HeroDatas GameMode::GetRobotHeroDatas() const {
    HeroDatas d;
    for (HeroType t :
         {HeroType::FireWaterfall, HeroType::KillerX, HeroType::PinkHairLoli, HeroType::GhostSword}) {
        d.Set(t, 1);
    }
    return d;
}

WeaponDatas GameMode::GetRobotWeaponDatas() const {
    WeaponDatas d;
    for (WeaponType t : {WeaponType::Revolver, WeaponType::Rifle, WeaponType::Shotgun, WeaponType::Crossbow,
                         WeaponType::LaserGun, WeaponType::GuardShotgun}) {
        d.Set(t, 1);
    }
    return d;
}

CSRef<HeroRobot> GameMode::CreateHeroRobot(const CSRef<GamePlayer>& player, HeroRobotDifficulty difficulty) {
    return CSNew<HeroRobot>(player, difficulty);
}

void GameMode::AddRobot(HeroRobotDifficulty difficulty, CampId campId) {
    if (gamePlayerCount() >= GetMaxPlayerCount()) {
        Util::LogWarning("人数已经达到上限，无法添加机器人");
        return;
    }
    const std::string account = "Robot_" + std::to_string(mRobotID);
    ++mRobotID;
    std::string robotName = account;
    if (mRobotNames && !mRobotNames->empty()) {
        const std::uint32_t draw = mCombat->random().genrand_int32() >> 1;
        const std::size_t index = draw % mRobotNames->size();
        robotName = (*mRobotNames)[index];
        mRobotNames->erase(mRobotNames->begin() + static_cast<std::ptrdiff_t>(index));
    }
    const CSRef<GamePlayer> player = GamePlayer::Create(*this, PlayerId::Null, account, robotName, campId,
                                                        GetRobotHeroDatas(), GetRobotWeaponDatas());
    mRobots.push_back(RobotEntry{player, CreateHeroRobot(player, difficulty)});
}

CSRef<GamePlayer> GameMode::PlayerOf(const CSRef<Hero>& hero) {
    if (!hero) {
        return {};
    }
    const CSRef<CombatPlayer> cp = hero->combatPlayer();
    return cp ? CSDynamicCast<GamePlayer>(cp->gamePlayer()) : CSRef<GamePlayer>();
}

CSRef<GamePlayer> GameMode::HostileAttackerPlayer(const CSRef<CombatUnit>& unit,
                                                  CSRef<Hero>* attackerHero) const {
    const CSRef<Hero> victim = CSDynamicCast<Hero>(unit);
    if (!victim || !IsABCamp(victim->campId())) {
        return {};
    }
    const CSRef<Hero> attacker = CSDynamicCast<Hero>(unit->lastAttacker());
    if (!attacker || attacker->campId() != CombatCamp::GetCampABHostility(victim->campId())) {
        return {};
    }
    if (attackerHero != nullptr) {
        *attackerHero = attacker;
    }
    return PlayerOf(attacker);
}

void GameMode::OnCombatUnitBeAttacked(const CSRef<CombatUnit>& unit, const Fix64& damage) {
    const Fix64 amount = damage < Fix64::Zero ? -damage : damage;
    if (mCombat->hasResult() || amount < Fix64::EN3 || !unit) {
        return;
    }
    if (const CSRef<PlayerRTData> record = GetPlayerRTData(HostileAttackerPlayer(unit, nullptr))) {
        record->totalDamage = record->totalDamage + amount;
    }
}

void GameMode::OnCombatUnitDead(const CSRef<CombatUnit>& unit) {
    if (mCombat->hasResult() || !unit) {
        return;
    }
    const CSRef<Hero> victim = CSDynamicCast<Hero>(unit);
    if (!victim || !IsABCamp(victim->campId())) {
        return;
    }
    const CSRef<GamePlayer> victimPlayer = PlayerOf(victim);
    if (const CSRef<PlayerRTData> vr = GetPlayerRTData(victimPlayer)) {
        vr->continuousKillCount = 0;
        onContinuousKillChanged.Fire(victimPlayer, 0);
    }
    CSRef<Hero> killerHero;
    const CSRef<GamePlayer> killer = HostileAttackerPlayer(unit, &killerHero);
    const CSRef<PlayerRTData> kr = GetPlayerRTData(killer);
    if (!kr) {
        return;
    }
    ++kr->killCount;
    ++kr->continuousKillCount;
    kr->maxContinuousKillCount = std::max(kr->maxContinuousKillCount, kr->continuousKillCount);
    onContinuousKillChanged.Fire(killer, kr->continuousKillCount);
    std::int64_t money = GetKillAddMoney();
    const CSRef<Hero> current = killer->combatPlayer() ? killer->combatPlayer()->hero() : CSRef<Hero>();
    if (current && current->heroType() == HeroType::KillerX) {
        money += GetKillAddMoney() / 2;
    }
    AddMoney(*kr, static_cast<int>(std::clamp<std::int64_t>(money, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max())));
    SortRanking();
    if (const CSRef<IWeapon> w = LiveShootWeapon(killerHero)) {
        ++kr->weaponKillCount[ItemIdOf(WeaponTypeName(w->weaponType()))];
    }
    ++kr->heroKillCount[ItemIdOf(HeroTypeName(killerHero->heroType()))];
}

void GameMode::OnPickUpWeapon(const CSRef<Hero>& hero) {
    if (!hero) {
        return;
    }
    const CSRef<PlayerRTData> record = GetPlayerRTData(PlayerOf(hero));
    const CSRef<IWeapon> w = LiveShootWeapon(hero);
    if (record && w) {
        ++record->pickUpWeaponCount[ItemIdOf(WeaponTypeName(w->weaponType()))];
    }
}

void GameMode::OnPickUpHPBag(const CSRef<Hero>& hero) {
    if (const CSRef<PlayerRTData> record = GetPlayerRTData(PlayerOf(hero))) {
        ++record->pickUpHPBagCount;
    }
}
