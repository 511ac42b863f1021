/*
 * Checks the bookkeeping of a match: money, kill counts and streaks, damage, ranking, purchases,
 * hero changes and robots. Tests seat players in a fresh match, act through it or through the Kill
 * and Hit helpers, and compare what the player records then hold. Those records are shared with
 * the match and not copied, so tests also write to them to set up a state such as a full purse.
 * The fixture loads the hero and weapon tables before it builds the match, and puts the static
 * loaders back afterwards so that later tests in the same process do not inherit them.
 */
#include "GameModeTestSupport.h"
#include "combat/CampBase.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "combat/match/GameMode.h"
#include "foundation/LogCapture.h"
#include "gamedata/ItemCsv.h"

#include <gtest/gtest.h>

#include <limits>

using namespace match_test;
using combat_test::V2;
using combat_test::V3;
using Level = Util::LogLevel;

namespace {

// A match on the repository's heroes and weapons. Camp A is born at (0, 0) inside its base; camp B at
// (30, 0), outside every base.
class EconomyTest : public testing::Test {
protected:
    // The order matters: the resource root is switched first, then table state from earlier tests
    // is dropped, and only then are heroes and weapons loaded from the new root. The template is
    // destroyed as soon as the match has been instantiated from it. Camp A's base spans (-5, -5)
    // to (5, 5), so A's birth point lies inside it while B's, at x = 30, does not; the purchase
    // tests depend on that.
    EconomyTest() {
        Resource::Init(combat_test::RepositoryResources().string(),
                       std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
        Hero::InitResources();
        Weapon::InitResources();
        const CSRef<TestMode> tmpl = CSNew<TestMode>();
        GameMode::BirthPoints a{{V2(0, 0), Fix64Quaternion::identity}};
        GameMode::BirthPoints b{{V2(30, 0), Fix64Quaternion::identity}};
        tmpl->SetData("m", V2(-50, -50), V2(50, 50), a, b);
        match = CSDynamicCast<TestMode>(tmpl->Instantiate(1, true));
        tmpl->Destroy();
        const CSRef<CampBase> base = SceneObject::Create<CampBase>(match->combat());
        base->SetData(CampId::CampA, V2(-5, -5), V2(5, 5));
        match->Init(3);
    }
    // The match goes first, while the resources it was built on are still in place. The weapon
    // factory, the resource loader and the table state are static and outlive the fixture, so each
    // is reset by hand.
    ~EconomyTest() override {
        match->Destroy();
        IWeapon::SetCreateWeaponByType(nullptr);
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }

    // Joins a player who already has a hero on the field. The id must be unique within the match,
    // and the account follows from it: player 1 is "acc1", the name that the log tests expect.
    CSRef<GamePlayer> Player(std::uint8_t id, CampId camp, HeroType hero, WeaponDatas weapons = {}) {
        return JoinPlaying(*match, id, camp, hero, std::move(weapons));
    }
    // Looks the record up anew on each call. Assigning through the result changes the match's own
    // data.
    CSRef<PlayerRTData> Rec(const CSRef<GamePlayer>& p) const { return match->GetPlayerRTData(p); }

    CSRef<TestMode> match;
};

} // namespace

TEST_F(EconomyTest, KillMoneyPaysKillerXHalfAgainRoundedDown) {
    struct Case {
        HeroType killer;
        int perKill;
        int expected;
    };
    // All three cases run in one match, so the ids keep counting up. A new killer per case also
    // means that money and kill count start from zero.
    std::uint8_t id = 1;
    // The KillerX bonus is half the reward in integer division: 301 + 301 / 2 = 301 + 150 = 451.
    // The even amount shows the plain case, and GhostSword shows that other heroes get the bare
    // reward.
    for (const Case c : {Case{HeroType::KillerX, 300, 450}, Case{HeroType::KillerX, 301, 451},
                         Case{HeroType::GhostSword, 301, 301}}) {
        match->killMoney = c.perKill;
        const CSRef<GamePlayer> killer = Player(id++, CampId::CampA, c.killer);
        const CSRef<GamePlayer> victim = Player(id++, CampId::CampB, HeroType::GhostSword);
        Kill(killer, victim);
        EXPECT_EQ(Rec(killer)->money, c.expected) << c.perKill;
        EXPECT_EQ(Rec(killer)->killCount, 1);
    }
}

TEST_F(EconomyTest, AKillRecordsStreaksAndPerKindCounts) {
    const CSRef<GamePlayer> killer = Player(1, CampId::CampA, HeroType::KillerX);
    const CSRef<GamePlayer> v1 = Player(2, CampId::CampB, HeroType::GhostSword);
    const CSRef<GamePlayer> v2 = Player(3, CampId::CampB, HeroType::GhostSword);
    // Records each event in the order it fires, so the test pins the sequence as well as the final
    // counts.
    std::vector<std::pair<std::string, int>> streaks;
    match->onContinuousKillChanged.Add(
        [&](const CSRef<GamePlayer>& p, int n) { streaks.emplace_back(p->playerAccount(), n); });
    Kill(killer, v1);
    Kill(killer, v2);
    EXPECT_EQ(Rec(killer)->continuousKillCount, 2);
    EXPECT_EQ(Rec(killer)->maxContinuousKillCount, 2);
    // Kills are tallied under the item id of the killer's own hero, not the victim's. The id comes
    // from the item table, looked up by the hero's name.
    EXPECT_EQ(Rec(killer)->heroKillCount.at(ItemCsv::GetItemData("KillerX")->id), 2);
    // The weapon tally can only be checked when the killer holds a shooting weapon; without one
    // this part is skipped.
    if (const CSRef<IWeapon> w = HeroOf(killer)->shootWeapon()) {
        const int item = ItemCsv::GetItemData(WeaponTypeName(w->weaponType()))->id;
        EXPECT_EQ(Rec(killer)->weaponKillCount.at(item), 2);
    }
    // Each kill raises two events, the victim's reset first and the killer's new streak second.
    // The reset is reported even though the victims had no streak to lose.
    const std::vector<std::pair<std::string, int>> expected{
        {"acc2", 0}, {"acc1", 1}, {"acc3", 0}, {"acc1", 2}};
    EXPECT_EQ(streaks, expected);
    EXPECT_EQ(match->killCountRank().front(), killer);
    match->onContinuousKillChanged.Clear(); // the recorder goes with this scope
}

TEST_F(EconomyTest, ATeammateKillEndsTheStreakAndCreditsNobody) {
    const CSRef<GamePlayer> a1 = Player(1, CampId::CampA, HeroType::GhostSword);
    const CSRef<GamePlayer> a2 = Player(2, CampId::CampA, HeroType::GhostSword);
    // A streak is planted directly, so the reset to 0 can be told apart from a count that was
    // never raised.
    Rec(a2)->continuousKillCount = 3;
    Kill(a1, a2);
    EXPECT_EQ(Rec(a2)->continuousKillCount, 0);
    EXPECT_EQ(Rec(a1)->killCount, 0);
    EXPECT_EQ(Rec(a1)->money, 0);
}

TEST_F(EconomyTest, DamageCountsItsMagnitudeAboveAThousandth) {
    const CSRef<GamePlayer> a = Player(1, CampId::CampA, HeroType::GhostSword);
    const CSRef<GamePlayer> b = Player(2, CampId::CampB, HeroType::GhostSword);
    // Damage arrives as a negative change of health, and the record adds its absolute value: -5
    // counts as 5.
    Hit(a, b, Fix64(-5));
    EXPECT_EQ(Rec(a)->totalDamage, Fix64(5));
    // One raw unit short of the fixed-point thousandth, again negative. It falls under the
    // threshold, so the total stays at 5.
    Hit(a, b, Fix64::FromRaw(-(Fix64::EN3.RawValue() - 1)));
    EXPECT_EQ(Rec(a)->totalDamage, Fix64(5));
    match->SetGameOver(CampId::CampA, CampId::CampB);
    Hit(a, b, Fix64(-5));
    Kill(a, b);
    EXPECT_EQ(Rec(a)->totalDamage, Fix64(5)); // statistics stop with the result
    EXPECT_EQ(Rec(a)->killCount, 0);
}

TEST_F(EconomyTest, MoneyIsCappedAndHasNoFloor) {
    const CSRef<GamePlayer> a = Player(1, CampId::CampA, HeroType::GhostSword);
    // Three default payments are enough to pass 2500, so the last one is cut to the cap. The cap
    // works upwards only: 2500 - 3000 leaves a debt of -500.
    match->maxMoney = 2500;
    match->AddMoney(a);
    match->AddMoney(a);
    match->AddMoney(a);
    EXPECT_EQ(Rec(a)->money, 2500);
    match->AddMoney(*Rec(a), -3000);
    EXPECT_EQ(Rec(a)->money, -500);
    const CSRef<GamePlayer> b = Player(2, CampId::CampB, HeroType::GhostSword);
    // Kill rewards go through the same cap: starting 100 below it, the reward stops at 2500.
    Rec(a)->money = 2400;
    Kill(a, b);
    EXPECT_EQ(Rec(a)->money, 2500);
}

TEST_F(EconomyTest, MoneyNearTheIntegerLimitsIsClampedWithoutOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const CSRef<GamePlayer> a = Player(1, CampId::CampA, HeroType::KillerX);
    const CSRef<GamePlayer> b = Player(2, CampId::CampB, HeroType::GhostSword);
    // With the cap at the largest int, the cap itself cannot hide a wrapped sum. Starting 10 below
    // the limit, a default payment must stop at the limit and not turn negative.
    match->maxMoney = kMax;
    Rec(a)->money = kMax - 10;
    match->AddMoney(a);
    EXPECT_EQ(Rec(a)->money, kMax);
    // The lower end is held at the smallest int: 5 above it, a loss of 1000 would otherwise wrap
    // to a large positive amount.
    Rec(a)->money = kMin + 5;
    match->AddMoney(*Rec(a), -1000);
    EXPECT_EQ(Rec(a)->money, kMin);
    // A KillerX earns half again: the sum of a kill reward near the limit must not wrap either.
    match->killMoney = kMax - 1;
    Rec(a)->money = 0;
    Kill(a, b);
    EXPECT_EQ(Rec(a)->money, kMax);
}

TEST_F(EconomyTest, ADeadHeroBuysAndChangesOnlyInItsOwnBase) {
    const CSRef<Weapon> rifle = Weapon::GetWeaponTemplateByType(WeaponType::Rifle);
    ASSERT_TRUE(rifle);
    const CSRef<GamePlayer> a = Player(1, CampId::CampA, HeroType::GhostSword, Weapons({WeaponType::Rifle}));
    const CSRef<GamePlayer> b = Player(2, CampId::CampB, HeroType::GhostSword, Weapons({WeaponType::Rifle}));
    // The order lets both heroes end up dead: b is already dead when it is named as the killer of
    // a. Being dead does not move a hero, so each is judged by the place where it fell.
    Kill(a, b); // b lies dead at (30, 0), outside every base
    Kill(b, a); // a lies dead at (0, 0), in its own base
    ASSERT_TRUE(HeroOf(b)->isDead());
    ASSERT_TRUE(HeroOf(a)->isDead());
    // Set after the kills so that their rewards do not disturb the amounts. With 5000 in hand, b's
    // refusals come from its position and not from its purse.
    Rec(a)->money = 5000;
    Rec(b)->money = 5000;

    EXPECT_FALSE(match->CouldBuyWeapon(b));
    EXPECT_FALSE(match->CouldChangeHero(b));
    match->BuyWeapon(b, WeaponType::Rifle);
    match->ChangeHero(b, HeroType::KillerX);
    EXPECT_EQ(Rec(b)->money, 5000);
    EXPECT_EQ(HeroOf(b)->heroType(), HeroType::GhostSword);

    EXPECT_TRUE(match->CouldBuyWeapon(a));
    match->BuyWeapon(a, WeaponType::Rifle);
    EXPECT_EQ(Rec(a)->money, 5000 - rifle->price());
}

TEST_F(EconomyTest, RankingPutsMoreKillsThenEarlierEntryFirst) {
    const CSRef<GamePlayer> first = Player(1, CampId::CampA, HeroType::GhostSword);
    // One tick between the two joins gives them different entry times, which is what breaks the
    // tie at three kills each.
    match->DriveFrame(nullptr);
    const CSRef<GamePlayer> later = Player(2, CampId::CampA, HeroType::GhostSword);
    Rec(first)->killCount = 3;
    Rec(later)->killCount = 3;
    EXPECT_EQ(match->SortKillRank(first, later), -1);
    EXPECT_EQ(match->SortKillRank(later, first), 1);
    Rec(later)->killCount = 4;
    EXPECT_EQ(match->SortKillRank(first, later), 1);
    // Built directly and never joined, so the match holds no record for this player. Such a player
    // sorts behind one with a record, and two without a record compare equal, which keeps the
    // comparison consistent for a sort.
    const CSRef<GamePlayer> outsider =
        CSNew<GamePlayer>(*match, PlayerId(9), "x", "x", CampId::CampA, HeroDatas{}, WeaponDatas{});
    EXPECT_EQ(match->SortKillRank(outsider, first), 1);
    EXPECT_EQ(match->SortKillRank(first, outsider), -1);
    EXPECT_EQ(match->SortKillRank(outsider, outsider), 0);
}

TEST_F(EconomyTest, BuyingSpendsThePriceInTheBaseOnly) {
    const CSRef<Weapon> rifle = Weapon::GetWeaponTemplateByType(WeaponType::Rifle);
    ASSERT_TRUE(rifle);
    const CSRef<GamePlayer> a = Player(1, CampId::CampA, HeroType::GhostSword, Weapons({WeaponType::Rifle}));
    // Exactly the price, to show that a purchase may empty the purse: the balance ends at 0 and
    // the whole price is booked as spent.
    Rec(a)->money = rifle->price();
    match->BuyWeapon(a, WeaponType::Rifle);
    EXPECT_EQ(Rec(a)->money, 0);
    EXPECT_EQ(Rec(a)->spentMoney, rifle->price());
    ASSERT_TRUE(HeroOf(a)->shootWeapon());
    EXPECT_EQ(HeroOf(a)->shootWeapon()->weaponType(), WeaponType::Rifle);

    LogCapture log;
    match->BuyWeapon(a, WeaponType::Rifle);
    EXPECT_EQ(log.Count(Level::警告, "钱不够, account=acc1, money=0, weapon=Rifle, weaponprice=" +
                                         std::to_string(rifle->price())),
              1);
    // The purse is still empty here, yet the expected warning is the one about the locked weapon.
    match->BuyWeapon(a, WeaponType::Shotgun);
    EXPECT_EQ(log.Count(Level::警告, "购买武器未解锁, account=acc1, weapon=Shotgun"), 1);

    const CSRef<GamePlayer> b = Player(2, CampId::CampB, HeroType::GhostSword, Weapons({WeaponType::Rifle}));
    // Plenty of money and an unlocked weapon, so only the position can cause the refusal.
    Rec(b)->money = 100000;
    EXPECT_FALSE(match->CouldBuyWeapon(b)); // outside its base: silently refused
    match->BuyWeapon(b, WeaponType::Rifle);
    EXPECT_EQ(Rec(b)->money, 100000);
}

TEST_F(EconomyTest, ChangingHeroNeedsAnUnlockedKind) {
    // Created without the usual join helper, so the player starts with no hero. KillerX is listed
    // with the value 0, which shows that an entry alone does not unlock a hero; GhostSword's 1
    // does.
    const CSRef<GamePlayer> a = GamePlayer::Create(*match, PlayerId(1), "acc1", "n", CampId::CampA,
                                                   [] {
                                                       HeroDatas d;
                                                       d.Set(HeroType::GhostSword, 1);
                                                       d.Set(HeroType::KillerX, 0);
                                                       return d;
                                                   }(),
                                                   {});
    EXPECT_TRUE(match->CouldChangeHero(a)); // no hero yet
    match->ChangeHero(a, HeroType::GhostSword);
    ASSERT_TRUE(HeroOf(a));
    EXPECT_EQ(HeroOf(a)->heroType(), HeroType::GhostSword);
    LogCapture log;
    match->ChangeHero(a, HeroType::KillerX);
    EXPECT_EQ(log.Count(Level::警告, "英雄未解锁, account=acc1, hero=KillerX"), 1);
    EXPECT_EQ(HeroOf(a)->heroType(), HeroType::GhostSword);
    const CSRef<GamePlayer> none = Join(*match, 2, "acc2", CampId::CampA, AllHeroes());
    // Even with all heroes unlocked, a player without a camp may not choose one.
    none->campId(CampId::None);
    EXPECT_FALSE(match->CouldChangeHero(none));
}

TEST_F(EconomyTest, TheInitialWeaponIsChosenOnceAndForFree) {
    const CSRef<GamePlayer> b = Player(1, CampId::CampB, HeroType::GhostSword, Weapons({WeaponType::Rifle}));
    LogCapture log;
    // A refused choice is not used up: the flag stays false, and the next call may still pick an
    // unlocked weapon.
    match->SelectInitialWeapon(b, WeaponType::Revolver);
    EXPECT_EQ(log.Count(Level::警告, "选择初始武器未解锁, account=acc1, weapon=Revolver"), 1);
    EXPECT_FALSE(Rec(b)->isSelectInitialWeapon);
    match->SelectInitialWeapon(b, WeaponType::Rifle); // outside the base, no money: still given
    EXPECT_TRUE(Rec(b)->isSelectInitialWeapon);
    ASSERT_TRUE(HeroOf(b)->shootWeapon());
    EXPECT_EQ(HeroOf(b)->shootWeapon()->weaponType(), WeaponType::Rifle);
    EXPECT_EQ(Rec(b)->spentMoney, 0);
    // The second attempt is refused even for the same weapon, because the flag and not the weapon
    // held decides.
    match->SelectInitialWeapon(b, WeaponType::Rifle);
    EXPECT_EQ(log.Count(Level::警告, "已经选择过初始武器, account=acc1, weapon=Rifle"), 1);
}

TEST_F(EconomyTest, RobotsAreNamedInTurnAndRefusedWhenFull) {
    // Room for one human and two robots, so the third robot meets the limit.
    match->maxPlayers = 3;
    Join(*match, 1, "human", CampId::CampA);
    match->AddRobot(HeroRobotDifficulty{}, CampId::CampB);
    match->AddRobot(HeroRobotDifficulty{}, CampId::None);
    ASSERT_EQ(match->gamePlayerCount(), 3);
    EXPECT_EQ(match->gamePlayers()[1]->playerAccount(), "Robot_1");
    EXPECT_EQ(match->gamePlayers()[1]->playerName(), "Robot_1");
    EXPECT_EQ(match->gamePlayers()[2]->playerName(), "Robot_2");
    EXPECT_EQ(match->gamePlayers()[2]->campId(), CampId::CampA); // one each: the joining rule chose A
    EXPECT_EQ(match->gamePlayers()[1]->weaponDatas().Find(WeaponType::SniperGun), nullptr);
    EXPECT_EQ(match->robots().size(), 2u);
    LogCapture log;
    match->AddRobot(HeroRobotDifficulty{}, CampId::CampA);
    EXPECT_EQ(log.Count(Level::警告, "人数已经达到上限，无法添加机器人"), 1);
    EXPECT_EQ(match->gamePlayerCount(), 3);
    // The number is the one the next robot will get. Two robots took 1 and 2, and the refused one
    // used none up.
    EXPECT_EQ(match->robotID(), 3);
    // Destroying a robot player must also take it off the robot list, leaving one of the two.
    match->gamePlayers()[2]->Destroy();
    EXPECT_EQ(match->robots().size(), 1u);
}

TEST_F(EconomyTest, RobotNamesAreDrawnFromTheListWithTheSharedGenerator) {
    // A drawn name is removed from the list, leaving two of three, so it cannot be given twice.
    // The test does not name the expected pick, since that depends on the generator. The account
    // keeps its numbered form.
    match->SetRobotNames({"甲", "乙", "丙"});
    match->AddRobot(HeroRobotDifficulty{}, CampId::CampA);
    const std::string name = match->gamePlayers()[0]->playerName();
    EXPECT_NE(name, "Robot_1");
    EXPECT_EQ(match->robotNames()->size(), 2u);
    EXPECT_EQ(match->gamePlayers()[0]->playerAccount(), "Robot_1");
}

TEST_F(EconomyTest, PickUpsCountAfterTheResultToo) {
    const CSRef<GamePlayer> a = Player(1, CampId::CampA, HeroType::GhostSword);
    // Ends the match as a draw. Pick-ups are still counted from here on, unlike kills and damage,
    // which stop with the result.
    match->SetGameOver(CampId::None, CampId::None);
    match->combat()->onPickUpHPBag.Fire(HeroOf(a));
    EXPECT_EQ(Rec(a)->pickUpHPBagCount, 1);
}
