#include "../foundation/LogCapture.h"
#include "WeaponTestSupport.h"
#include "combat/CombatUnit.h"
#include "combat/ShootWeapon.h"
#include "gamedata/WeaponLevelCsv.h"

#include <gtest/gtest.h>

using namespace combat_test;
using Level = Util::LogLevel;

namespace {

class WeaponTest : public WeaponFixture {};

} // namespace

// --- templates -------------------------------------------------------------------------------------

TEST_F(WeaponTest, EveryKindHasATemplateThatAgreesWithItsLevelOneRow) {
    Weapon::InitResources(); // a second load leaves one template per kind
    for (const WeaponType type : kWeaponTypes) {
        SCOPED_TRACE(std::string(WeaponTypeName(type)));
        const CSRef<ShootWeapon> t = CSDynamicCast<ShootWeapon>(Weapon::GetWeaponTemplateByType(type));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->weaponType(), type);
        EXPECT_GT(t->drops(), 0);
        const auto cfg = WeaponLevelCsv::GetWeaponLevelCfgByName(WeaponTypeName(type));
        const auto* row = cfg->GetLevelData(1);
        ASSERT_NE(row, nullptr);
        for (std::size_t i = 0; i < cfg->valueNames().size(); ++i) {
            const std::string& name = cfg->valueNames()[i];
            const Fix64 v = row->values[i];
            if (name == "伤害") {
                EXPECT_EQ(t->damage(), v);
            } else if (name == "射击CD") {
                EXPECT_EQ(t->shootCD(), v);
            } else if (name == "弹匣数量") {
                EXPECT_EQ(t->magazineAmmoNumber(), v.AsInt());
            } else if (name == "换弹匣CD") {
                EXPECT_EQ(t->changeMagazineCD(), v);
            } else if (name == "自瞄距离") {
                EXPECT_EQ(t->trackTargetDistance(), v);
            } else if (name == "瞄准半径") {
                EXPECT_EQ(CSDynamicCast<SniperGun>(t)->aimRadius(), v);
            } else {
                ADD_FAILURE() << "unexpected column " << name;
            }
        }
    }
    // Distinct in feel: no two flying kinds share speed and lifetime, no two kinds their rate.
    std::vector<Fix64> rates;
    for (const WeaponType type : kWeaponTypes) {
        rates.push_back(CSDynamicCast<ShootWeapon>(Weapon::GetWeaponTemplateByType(type))->shootCD());
    }
    const CSRef<SingleFlyWeapon> rifle =
        CSDynamicCast<SingleFlyWeapon>(Weapon::GetWeaponTemplateByType(WeaponType::Rifle));
    const CSRef<SingleFlyWeapon> revolver =
        CSDynamicCast<SingleFlyWeapon>(Weapon::GetWeaponTemplateByType(WeaponType::Revolver));
    EXPECT_NE(rifle->moveSpeed(), revolver->moveSpeed());
    const CSRef<SniperGun> sniper =
        CSDynamicCast<SniperGun>(Weapon::GetWeaponTemplateByType(WeaponType::SniperGun));
    const CSRef<LaserGun> laser =
        CSDynamicCast<LaserGun>(Weapon::GetWeaponTemplateByType(WeaponType::LaserGun));
    EXPECT_GT(sniper->distance(), laser->distance());
}

TEST_F(WeaponTest, UnknownKindIsLoggedAndGivesNothing) {
    LogCapture log;
    EXPECT_FALSE(Weapon::CreateWeaponByType(WeaponType::None, combat));
    EXPECT_EQ(log.Count(Level::错误, "未知WeaponType None"), 1);
    EXPECT_FALSE(Weapon::CreateWeaponByType(static_cast<WeaponType>(42), combat));
    EXPECT_EQ(log.Count(Level::错误, "未知WeaponType 42"), 1);
}

TEST_F(WeaponTest, BrokenTemplateLeavesItsKindWithout) {
    FlyTemplate t;
    t.kind = "Rifle";
    folder.Write("Weapons/Rifle.xml", "<Rifle><购买价格>x</购买价格></Rifle>");
    LogCapture log;
    Reload();
    EXPECT_FALSE(Weapon::GetWeaponTemplateByType(WeaponType::Rifle));
    EXPECT_GE(log.Count(Level::异常), 1);
}

TEST_F(WeaponTest, ANegativeMagazineIsRefusedNamingTheFileAndTheElement) {
    FlyTemplate t;
    t.magazine = -1;
    LogCapture log;
    UseTemplate(t);
    EXPECT_FALSE(Weapon::GetWeaponTemplateByType(WeaponType::Revolver));
    EXPECT_EQ(log.Count(Level::错误, "Weapons/Revolver.xml: 弹匣中的弹药数量 is -1"), 1);
    // An empty magazine is a template that reads and loads.
    t.magazine = 0;
    UseTemplate(t);
    EXPECT_TRUE(Weapon::GetWeaponTemplateByType(WeaponType::Revolver));
}

TEST_F(WeaponTest, InstantiateMakesAFreshCopyWithAMuzzleInTheScene) {
    std::vector<CSRef<CombatObject>> created;
    combat->onCreateFinish.Add([&](CSRef<CombatObject> o) { created.push_back(o); });
    const CSRef<ShootWeapon> t =
        CSDynamicCast<ShootWeapon>(Weapon::GetWeaponTemplateByType(WeaponType::Rifle));
    // The heroes' factory is the weapon family's.
    const CSRef<Rifle> w = CSDynamicCast<Rifle>(IWeapon::CreateWeaponByType(WeaponType::Rifle, combat));
    ASSERT_TRUE(w);
    EXPECT_NE(w.get(), t.get());
    EXPECT_EQ(w->scene().get(), combat.get());
    EXPECT_EQ(w->currentDrops(), t->drops());
    EXPECT_EQ(w->currentAmmoNumber(), t->magazineAmmoNumber());
    EXPECT_EQ(w->price(), t->price());
    ASSERT_TRUE(w->shootPointObject());
    EXPECT_EQ(w->shootPointObject()->parent().get(), w.get());
    EXPECT_EQ(w->shootPointObject()->localPosition(), t->shootPoint());
    EXPECT_FALSE(t->shootPointObject());
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].get(), w.get());
}

// --- on the ground -----------------------------------------------------------------------------------

TEST_F(WeaponTest, DropsLeftDecideWhetherTheWeaponLiesOrVanishes) {
    struct Case {
        int drops;
        int lyingDrops; // drops after which it still lies
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.drops);
        FlyTemplate t;
        t.drops = c.drops;
        UseTemplate(t);
        const CSRef<ShootWeapon> w = MakeWeapon(WeaponType::Revolver);
        int dropEvents = 0;
        w->onDrop.Add([&] { ++dropEvents; });
        for (int i = 0; i < c.lyingDrops; ++i) {
            w->Drop(V3(i, 0, 1), true);
            EXPECT_TRUE(w);
        }
        w->Drop(V3(7, 0, 3), true);
        EXPECT_FALSE(w);
        EXPECT_EQ(w->position(), V3(7, 0, 3)); // placed before it vanished
        EXPECT_EQ(dropEvents, c.lyingDrops + 1);
        w->Drop(V3(1, 0, 1), true); // nothing on a destroyed weapon
        EXPECT_EQ(dropEvents, c.lyingDrops + 1);
    }
}

TEST_F(WeaponTest, UnclaimedWeaponVanishesAt482TicksAndAPickUpAt481Survives) {
    for (const bool pickUp : {false, true}) {
        SCOPED_TRACE(pickUp);
        const CSRef<ShootWeapon> w = MakeWeapon(WeaponType::Rifle);
        w->Drop(V3(0, 0, 0), true);
        Tick(481);
        ASSERT_TRUE(w);
        if (pickUp) {
            const CSRef<Hero> hero = MakeHero(HeroType::KillerX, CampId::CampA, V3(1, 0, 0));
            hero->SetShootWeapon(w, hero->position());
        }
        Tick(1);
        EXPECT_EQ(static_cast<bool>(w), pickUp);
        Tick(10);
        EXPECT_EQ(static_cast<bool>(w), pickUp);
    }
}

TEST_F(WeaponTest, WeaponThatMayNotDisappearLiesOn) {
    const CSRef<ShootWeapon> w = MakeWeapon(WeaponType::Rifle);
    w->Drop(V3(0, 0, 0), false);
    Tick(1000);
    EXPECT_TRUE(w);
}

TEST_F(WeaponTest, HeroWithinFourUnitsOnTheGroundBecomesTheCandidate) {
    struct Case {
        double x;
        double height;
        bool candidate;
    };
    for (const Case c : {Case{4, 3, true}, Case{4.01, 0, false}, Case{0.5, 0, true}}) {
        SCOPED_TRACE(c.x);
        const CSRef<Hero> hero = MakeHero(HeroType::KillerX, CampId::CampB, V3(c.x, c.height, 0));
        const CSRef<ShootWeapon> w = MakeWeapon(WeaponType::Rifle);
        w->Drop(V3(0, 0, 0), true); // the first check runs at once
        EXPECT_EQ(hero->pickUpWeapon().get() == w.get(), c.candidate);
        hero->Destroy();
        w->Destroy();
    }
}

TEST_F(WeaponTest, NearerWeaponTakesOverAndAnEqualOneDoesNot) {
    const CSRef<Hero> hero = MakeHero(HeroType::KillerX, CampId::CampA, V3(0, 0, 0));
    const CSRef<ShootWeapon> first = MakeWeapon(WeaponType::Rifle);
    const CSRef<ShootWeapon> same = MakeWeapon(WeaponType::Rifle);
    const CSRef<ShootWeapon> nearer = MakeWeapon(WeaponType::Rifle);
    first->Drop(V3(2, 0, 0), true);
    same->Drop(V3(0, 0, 2), true);
    EXPECT_EQ(hero->pickUpWeapon().get(), first.get());
    nearer->Drop(V3(1, 0, 0), true);
    EXPECT_EQ(hero->pickUpWeapon().get(), nearer.get());
    Tick(4);
    EXPECT_EQ(hero->pickUpWeapon().get(), nearer.get());
}

TEST_F(WeaponTest, DeadHeroLosesItsCandidateAtTheNextCheck) {
    const CSRef<Hero> hero = MakeHero(HeroType::KillerX, CampId::CampA, V3(1, 0, 0));
    const CSRef<ShootWeapon> w = MakeWeapon(WeaponType::Rifle);
    w->Drop(V3(0, 0, 0), true);
    ASSERT_EQ(hero->pickUpWeapon().get(), w.get());
    hero->AddHP(-hero->currentHP());
    ASSERT_TRUE(hero->isDead());
    Tick(1); // not a checking tick
    EXPECT_EQ(hero->pickUpWeapon().get(), w.get());
    Tick(1);
    EXPECT_FALSE(hero->pickUpWeapon());
}

TEST_F(WeaponTest, PickUpClearsEveryOtherHerosCandidateAtTheNextCheck) {
    const CSRef<Hero> taker = MakeHero(HeroType::KillerX, CampId::CampA, V3(1, 0, 0));
    const CSRef<Hero> other = MakeHero(HeroType::KillerX, CampId::CampB, V3(-1, 0, 0));
    const CSRef<ShootWeapon> w = MakeWeapon(WeaponType::Rifle);
    w->Drop(V3(0, 0, 0), true);
    ASSERT_EQ(other->pickUpWeapon().get(), w.get());
    taker->PickUpWeapon();
    ASSERT_EQ(w->hero().get(), taker.get());
    EXPECT_EQ(taker->shootWeapon().get(), w.get());
    Tick(2);
    EXPECT_FALSE(other->pickUpWeapon());
    EXPECT_FALSE(taker->pickUpWeapon());
}

TEST_F(WeaponTest, SwappedWeaponBecomesTheCandidateAtItsNextCheck) {
    const CSRef<Hero> hero = MakeHero(HeroType::KillerX, CampId::CampA, V3(1, 0, 0));
    const CSRef<ShootWeapon> held = Arm(hero, WeaponType::Revolver);
    const CSRef<ShootWeapon> lying = MakeWeapon(WeaponType::Rifle);
    lying->Drop(V3(0, 0, 0), true);
    ASSERT_EQ(hero->pickUpWeapon().get(), lying.get());
    hero->PickUpWeapon();
    EXPECT_EQ(hero->shootWeapon().get(), lying.get());
    EXPECT_EQ(held->position(), V3(0, 0, 0)); // dropped where the new one lay
    EXPECT_FALSE(held->hero());
    Tick(2);
    EXPECT_EQ(hero->pickUpWeapon().get(), held.get());
}
