#include "combat/match/CombatCommand.h"

#include "MatchTestSupport.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace combat_test;
using namespace match_test;
using Level = Util::LogLevel;
using CCType = CombatCommand::CCType;

namespace {

Bytes Encode(const CombatCommand& cc) {
    MemoryStream s;
    CombatCommand::Serialize(s, cc);
    return BytesOf(s);
}

template <typename T>
std::shared_ptr<T> Stamped(std::shared_ptr<T> cc, std::uint8_t id) {
    cc->playerId(PlayerId(id));
    return cc;
}

std::shared_ptr<CombatCommand> Decode(const Bytes& bytes) {
    MemoryStream s(bytes);
    return CombatCommand::Deserialize(s);
}

template <typename T>
std::shared_ptr<T> DecodeAs(const Bytes& bytes) {
    auto cc = std::dynamic_pointer_cast<T>(Decode(bytes));
    EXPECT_NE(cc, nullptr);
    return cc;
}

HeroDatas Heroes(std::initializer_list<std::pair<HeroType, std::uint8_t>> entries) {
    HeroDatas m;
    for (const auto& [k, v] : entries) {
        m.Add(k, v);
    }
    return m;
}

WeaponDatas Weapons(std::initializer_list<std::pair<WeaponType, std::uint8_t>> entries) {
    WeaponDatas m;
    for (const auto& [k, v] : entries) {
        m.Add(k, v);
    }
    return m;
}

// One command of every kind, each with a distinct player id and non-trivial fields.
std::vector<std::shared_ptr<CombatCommand>> OneOfEachKind() {
    CCMoveToPosition path(V2(-1.5, 2.25), F(0.125));
    path.moveInfo.push_back({-7, 8, 200});
    return {
        Stamped(std::make_shared<CCEnter>("acc", "名字", CampId::CampB,
                                          Heroes({{HeroType::KillerX, 3}, {HeroType::FireWaterfall, 1}}),
                                          Weapons({{WeaponType::SniperGun, 2}})),
                1),
        Stamped(std::make_shared<CCLeave>(), 2),
        Stamped(std::make_shared<CCChangeHero>(HeroType::GhostSword), 3),
        Stamped(std::make_shared<CCBuyWeapon>(WeaponType::GuardShotgun), 4),
        Stamped(std::make_shared<CCSelectInitialWeapon>(WeaponType::Rifle), 5),
        Stamped(std::make_shared<CCMove>(V2(0, 1), Combat::deltaTime), 6),
        Stamped(std::make_shared<CCMoveToPosition>(path), 7),
        Stamped(std::make_shared<CCLookAt>(V2(-1, 0)), 8),
        Stamped(std::make_shared<CCShoot>(), 9),
        Stamped(std::make_shared<CCShootToPosition>(V2(-3.25, 1e6)), 10),
        Stamped(std::make_shared<CCPickUpWeapon>(), 11),
        Stamped(std::make_shared<CCChangeMagazine>(), 12),
        Stamped(std::make_shared<CCAddMoney>(), 13),
        Stamped(std::make_shared<CCAddRobot>(HeroRobotDifficulty::困难, CampId::CampA), 255),
    };
}

} // namespace

// --- encoding -----------------------------------------------------------------------------------------

TEST(CombatCommandEncoding, AMoveOfPlayerThreeAtNinetyDegreesForOneTickIsFourPinnedBytes) {
    const auto move = Stamped(std::make_shared<CCMove>(V2(0, 1), Combat::deltaTime), 3);
    EXPECT_EQ(Encode(*move), (Bytes{0x05, 0x03, 0x40, 0x10}));
    const auto back = DecodeAs<CCMove>({0x05, 0x03, 0x40, 0x10});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->playerId(), PlayerId(3));
    EXPECT_EQ(back->moveAngleF(), Fix64(90));
    EXPECT_EQ(back->moveTimeF(), Fix64(16) * Fix64::EN3);
}

TEST(CombatCommandEncoding, AnAimedPointTravelsAsItsRawValues) {
    const auto shot = Stamped(std::make_shared<CCShootToPosition>(V2(1, -0.5)), 7);
    EXPECT_EQ(Encode(*shot),
              (Bytes{0x09, 0x07, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}));

    const Fix64Vector2 odd(Fix64::FromRaw(-123456789012345), Fix64::FromRaw(987654321));
    const auto back = DecodeAs<CCShootToPosition>(Encode(CCShootToPosition(odd)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->shootToPosition, odd);
}

TEST(CombatCommandEncoding, AnglesAreWholeTurnsOf256) {
    struct Case {
        double degrees;
        std::uint8_t byte;
        Fix64 decoded;
    };
    const Case cases[] = {
        {0, 0, Fix64(0)},       {90, 64, Fix64(90)}, {359.9, 255, Fix64(358.59375)},
        {1.4, 0, Fix64(0)},     // under one step: down to the step below
        {-90, 192, Fix64(270)}, // towards minus infinity, low 8 bits
        {720, 0, Fix64(0)},     // whole turns wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        CCMove move;
        move.moveAngleF(Fix64(c.degrees));
        EXPECT_EQ(move.moveAngle, c.byte);
        EXPECT_EQ(move.moveAngleF(), c.decoded);
        CCLookAt look;
        look.lookAtAngleF(Fix64(c.degrees));
        EXPECT_EQ(look.lookAtAngle, c.byte);
        EXPECT_EQ(look.lookAtAngleF(), c.decoded);
    }
    EXPECT_EQ(CCLookAt(V2(0, -1)).lookAtDir(), V2(0, -1));
    EXPECT_EQ(CCMove(V2(-1, 0), F(0.1)).moveDir(), V2(-1, 0));
}

TEST(CombatCommandEncoding, MoveTimesAreMillisecondsAndOnlyTheConstructorClamps) {
    EXPECT_EQ(CCMove(V2(1, 0), Combat::deltaTime).moveTime, 16);
    EXPECT_EQ(CCMove(V2(1, 0), F(0.3)).moveTime, 255);
    EXPECT_EQ(CCMove(V2(1, 0), F(0.255)).moveTime, 254); // 0.255 is just below 255 thousandths
    EXPECT_EQ(CCMove(V2(1, 0), F(1000)).moveTime, 255);
    CCMove set;
    set.moveTimeF(F(0.5));
    EXPECT_EQ(set.moveTime, 500 & 0xFF);
    set.moveTime = 0;
    EXPECT_EQ(set.moveTimeF(), Fix64::Zero);
    set.moveTime = 255;
    EXPECT_EQ(set.moveTimeF(), Fix64(255) * Fix64::EN3);
}

TEST(CombatCommandEncoding, APathStepIsThousandthsOfAUnit) {
    const CCMoveToPosition path(V2(-1.5, 2.25), F(0.125));
    ASSERT_EQ(path.moveInfo.size(), 1u);
    EXPECT_EQ(path.moveInfo[0].positionX, -1500);
    EXPECT_EQ(path.moveInfo[0].positionY, 2250);
    EXPECT_EQ(path.moveInfo[0].moveTime, 125);
    EXPECT_EQ(path.moveInfo[0].positionXF(), Fix64(-1500) * Fix64::EN3);
    EXPECT_EQ(path.moveInfo[0].positionYF(), Fix64(2250) * Fix64::EN3);
    EXPECT_EQ(Encode(path), (Bytes{0x06, 0x00, 0x01, 0x24, 0xFA, 0xFF, 0xFF, 0xCA, 0x08, 0x00, 0x00, 0x7D}));
}

TEST(CombatCommandEncoding, AnEnterWritesItsTextsAndMapsInOrder) {
    const CCEnter empty("", "", CampId::None, {}, {});
    EXPECT_EQ(Encode(empty), (Bytes{0x00, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0x00}));
    const auto back = DecodeAs<CCEnter>(Encode(empty));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->heroDatas.empty());
    EXPECT_TRUE(back->weaponDatas.empty());

    const CCEnter full("ab", "c", CampId::CampB,
                       Heroes({{HeroType::KillerX, 3}, {HeroType::FireWaterfall, 1}}),
                       Weapons({{WeaponType::Rifle, 9}}));
    EXPECT_EQ(Encode(full), (Bytes{0x00, 0x00, 2, 0, 'a', 'b', 1, 0, 'c', 0x02, 2, 2, 3, 1, 1, 1, 2, 9}));
}

TEST(CombatCommandEncoding, EveryKindComesBackAsItWent) {
    const auto commands = OneOfEachKind();
    ASSERT_EQ(commands.size(), static_cast<std::size_t>(CombatCommand::CCTypeCount));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const CombatCommand& cc = *commands[i];
        SCOPED_TRACE(ToString(cc.GetCCType()));
        EXPECT_EQ(static_cast<std::size_t>(cc.GetCCType()), i);
        const Bytes bytes = Encode(cc);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], i);
        EXPECT_EQ(bytes[1], cc.playerId().id());

        MemoryStream s(bytes);
        const auto back = CombatCommand::Deserialize(s);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetCCType(), cc.GetCCType());
        EXPECT_EQ(back->playerId(), cc.playerId());
        EXPECT_EQ(s.Position(), bytes.size());
        EXPECT_EQ(Encode(*back), bytes);
    }
    const auto enter = std::dynamic_pointer_cast<CCEnter>(Decode(Encode(*commands[0])));
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->playerName, "名字");
    std::vector<HeroType> order;
    for (const auto& [kind, level] : enter->heroDatas) {
        order.push_back(kind);
    }
    EXPECT_EQ(order, (std::vector<HeroType>{HeroType::KillerX, HeroType::FireWaterfall}));
}

// --- decoding untrusted bytes ---------------------------------------------------------------------------

TEST(CombatCommandDecoding, AnUnknownTypeYieldsNothingAndTheNextReadStartsAfterIt) {
    LogCapture log;
    MemoryStream s(Bytes{14, 0x08, 0x01});
    EXPECT_EQ(CombatCommand::Deserialize(s), nullptr);
    EXPECT_EQ(log.Count(Level::错误, "非法指令类型 14"), 1);
    EXPECT_EQ(s.Position(), 1u);
    const auto next = CombatCommand::Deserialize(s);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetCCType(), CCType::Shoot);

    EXPECT_EQ(Decode({255}), nullptr);
    EXPECT_EQ(log.Count(Level::错误, "非法指令类型 255"), 1);
    EXPECT_EQ(Decode({}), nullptr);
    EXPECT_EQ(log.Count(Level::错误, "非法指令类型 -1"), 1);
}

TEST(CombatCommandDecoding, EveryShortenedCommandIsDroppedAndReportedAsTruncated) {
    for (const auto& cc : OneOfEachKind()) {
        SCOPED_TRACE(ToString(cc->GetCCType()));
        const Bytes bytes = Encode(*cc);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(n);
            LogCapture log;
            MemoryStream s(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
            bool truncated = false;
            EXPECT_EQ(CombatCommand::Deserialize(s, truncated), nullptr);
            EXPECT_TRUE(truncated);
            EXPECT_EQ(log.events().size(), 1u);
        }
    }
}

TEST(CombatCommandDecoding, EnumBytesAreReadWhateverTheirValueAndTheNextCommandFollows) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool decoded;
    };
    const Case cases[] = {
        {"camp CampMax", {0x00, 1, 0, 0, 0, 0, 3, 0, 0}, true},
        {"hero Max", {0x00, 1, 0, 0, 0, 0, 1, 1, 5, 1, 0}, true},
        {"weapon 200", {0x00, 1, 0, 0, 0, 0, 1, 0, 1, 200, 1}, true},
        {"repeated hero", {0x00, 1, 0, 0, 0, 0, 1, 2, 2, 1, 2, 3, 0}, false},
        {"change to 200", {0x02, 1, 200}, true},
        {"buy Max", {0x03, 1, 9}, true},
        {"select Max", {0x04, 1, 9}, true},
        {"robot difficulty 4", {0x0D, 0, 4, 1}, true},
        {"robot camp 255", {0x0D, 0, 1, 255}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Bytes bytes = c.bytes;
        bytes.insert(bytes.end(), {0x08, 7}); // a CCShoot of player 7 right behind
        MemoryStream s(bytes);
        bool truncated = true;
        const auto cc = CombatCommand::Deserialize(s, truncated);
        EXPECT_EQ(cc != nullptr, c.decoded);
        EXPECT_FALSE(truncated);
        EXPECT_EQ(log.Count(Level::异常), c.decoded ? 0 : 1);
        if (cc) {
            EXPECT_EQ(Encode(*cc), c.bytes); // the low 8 bits go back out as they came
        }
        const auto next = CombatCommand::Deserialize(s, truncated);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetCCType(), CCType::Shoot);
        EXPECT_EQ(next->playerId(), PlayerId(7));
    }
}

TEST(CombatCommandDecoding, AFrameWithAnOutOfRangeRobotKeepsTheCommandsAfterIt) {
    MemoryStream s(Bytes{2, 0x0D, 0, 4, 1, 0x08, 3});
    const auto frame = Frame::Deserialize(s);
    ASSERT_EQ(frame->combatCommands.size(), 2u);
    EXPECT_EQ(frame->combatCommands[0]->GetCCType(), CCType::AddRobot);
    EXPECT_EQ(frame->combatCommands[1]->GetCCType(), CCType::Shoot);
    EXPECT_EQ(frame->combatCommands[1]->playerId(), PlayerId(3));
}

// --- refused encodings ---------------------------------------------------------------------------------

TEST(CombatCommandEncoding, WhatCannotBeEncodedIsLoggedAndLeavesNothing) {
    LogCapture log;
    WeaponDatas many;
    HeroDatas heroes;
    const CCEnter longName(std::string(70000, 'x'), "n", CampId::CampA, heroes, many);
    EXPECT_TRUE(Encode(longName).empty());

    CCMoveToPosition path;
    path.moveInfo.resize(256);
    EXPECT_TRUE(Encode(path).empty());
    path.moveInfo.resize(255);
    EXPECT_EQ(Encode(path).size(), 3u + 255u * 9u);
    EXPECT_EQ(log.Count(Level::异常), 2);
}

// --- applying ----------------------------------------------------------------------------------------

namespace {

class CommandGoTest : public testing::Test {
protected:
    CSRef<GamePlayer> Join(std::uint8_t id, const std::string& account) {
        CCEnter enter(account, account + "-name", CampId::CampB, Heroes({{HeroType::KillerX, 2}}), {});
        enter.playerId(PlayerId(id));
        enter.Go(*match);
        return match->GetGamePlayerById(PlayerId(id));
    }

    CSRef<FakeMatch> match = CSNew<FakeMatch>();
    LogCapture log;
};

} // namespace

TEST_F(CommandGoTest, EnteringMakesAPlayerWithTheStampedIdAndLeavingRemovesIt) {
    const CSRef<GamePlayer> p = Join(4, "alice");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->playerAccount(), "alice");
    EXPECT_EQ(p->playerName(), "alice-name");
    EXPECT_EQ(p->campId(), CampId::CampB);
    EXPECT_EQ(p->heroDatas().Count(), 1);
    EXPECT_TRUE(p->combatPlayer());

    CCLeave leave;
    leave.playerId(PlayerId(4));
    leave.Go(*match);
    EXPECT_FALSE(p);
    EXPECT_EQ(match->removals, 1);
    leave.Go(*match); // already gone: nothing, and nothing logged
    EXPECT_EQ(match->removals, 1);
    EXPECT_TRUE(log.events().empty());
}

TEST_F(CommandGoTest, PlayerLevelCommandsReachTheRulesWithTheirPlayer) {
    Join(1, "alice");
    Join(2, "bob");
    struct Case {
        std::shared_ptr<CombatCommand> cc;
        std::string call;
    };
    const Case cases[] = {
        {Stamped(std::make_shared<CCChangeHero>(HeroType::KillerX), 1), "ChangeHero alice KillerX"},
        {Stamped(std::make_shared<CCBuyWeapon>(WeaponType::Shotgun), 2), "BuyWeapon bob Shotgun"},
        {Stamped(std::make_shared<CCSelectInitialWeapon>(WeaponType::Rifle), 1),
         "SelectInitialWeapon alice Rifle"},
        {Stamped(std::make_shared<CCAddMoney>(), 2), "AddMoney bob"},
        {Stamped(std::make_shared<CCAddRobot>(HeroRobotDifficulty::中等, CampId::CampB), 0),
         "AddRobot 2 CampB"},
    };
    for (const Case& c : cases) {
        match->calls.clear();
        c.cc->Go(*match);
        EXPECT_EQ(match->calls, std::vector<std::string>{c.call});
    }
    EXPECT_TRUE(log.events().empty());
}

TEST_F(CommandGoTest, KindsOutsideTheirRangeAreRefusedWhenApplied) {
    Join(1, "alice");
    const auto outside = [](auto kind) {
        return static_cast<decltype(kind)>(200);
    };
    const std::shared_ptr<CombatCommand> refused[] = {
        Stamped(std::make_shared<CCEnter>("bob", "bob", outside(CampId::None), HeroDatas{}, WeaponDatas{}),
                2),
        Stamped(std::make_shared<CCEnter>("bob", "bob", CampId::CampMax, HeroDatas{}, WeaponDatas{}), 2),
        Stamped(std::make_shared<CCChangeHero>(HeroType::Max), 1),
        Stamped(std::make_shared<CCBuyWeapon>(outside(WeaponType::None)), 1),
        Stamped(std::make_shared<CCSelectInitialWeapon>(WeaponType::Max), 1),
        Stamped(std::make_shared<CCAddRobot>(static_cast<HeroRobotDifficulty>(4), CampId::CampA), 0),
        Stamped(std::make_shared<CCAddRobot>(HeroRobotDifficulty::简单, CampId::CampMax), 0),
    };
    for (const auto& cc : refused) {
        SCOPED_TRACE(ToString(cc->GetCCType()));
        EXPECT_THROW(cc->Go(*match), BadCommand);
    }
    EXPECT_TRUE(match->calls.empty());
    EXPECT_EQ(match->players.size(), 1u);
    EXPECT_FALSE(match->GetGamePlayerById(PlayerId(2)));
}

TEST_F(CommandGoTest, AnUnknownPlayerIdIsAWarningForTheBaseDispatchOnly) {
    Join(1, "alice");
    Stamped(std::make_shared<CCChangeHero>(HeroType::KillerX), 9)->Go(*match);
    EXPECT_EQ(log.Count(Level::警告, "无法找到PlayerId 9"), 1);
    Stamped(std::make_shared<CCShoot>(), 0)->Go(*match); // never stamped: id 0 has nobody
    EXPECT_EQ(log.Count(Level::警告, "无法找到PlayerId 0"), 1);
    Stamped(std::make_shared<CCAddMoney>(), 9)->Go(*match);
    Stamped(std::make_shared<CCLeave>(), 9)->Go(*match);
    EXPECT_EQ(log.events().size(), 2u);
    EXPECT_TRUE(match->calls.empty());
}

TEST_F(CommandGoTest, MatchAndPlayerLevelCommandsHaveNoEffectOnACombatPlayer) {
    const CSRef<GamePlayer> p = Join(1, "alice");
    for (const auto& cc : OneOfEachKind()) {
        const auto t = cc->GetCCType();
        const bool heroLevel = t >= CCType::Move && t <= CCType::ChangeMagazine;
        if (!heroLevel) {
            SCOPED_TRACE(ToString(t));
            EXPECT_THROW(cc->Go(p->combatPlayer()), std::logic_error);
        }
    }
    // The player has no hero yet: the hero commands do nothing, at every level.
    for (const auto& cc : OneOfEachKind()) {
        const auto t = cc->GetCCType();
        if (t >= CCType::Move && t <= CCType::ChangeMagazine) {
            cc->playerId(PlayerId(1));
            EXPECT_NO_THROW(cc->Go(*match));
            EXPECT_NO_THROW(cc->Go(p->combatPlayer()));
            EXPECT_NO_THROW(cc->Go(CSRef<CombatPlayer>()));
        }
    }
    EXPECT_TRUE(log.events().empty());
}

namespace {

// A combat player with a hero armed with a recording weapon.
class HeroCommandTest : public CombatFixture {
protected:
    HeroCommandTest() {
        combat->Init(3);
        cplayer->CreateHero(HeroType::FireWaterfall);
        hero = cplayer->hero();
        hero->onMove.Add([this](Fix64Vector2 dir, Fix64 time) { moves.push_back({dir, time}); });
        hero->onLookAt.Add([this](Fix64Vector2 dir) { looks.push_back(dir); });
    }

    CSRef<FakeGamePlayer> gplayer = CSNew<FakeGamePlayer>();
    CSRef<CombatPlayer> cplayer = CombatPlayer::CreateCombatPlayer(combat, gplayer.get());
    CSRef<Hero> hero;
    std::vector<std::pair<Fix64Vector2, Fix64>> moves;
    std::vector<Fix64Vector2> looks;
};

} // namespace

TEST_F(HeroCommandTest, HeroCommandsActOnTheCombatPlayersHero) {
    ASSERT_TRUE(hero);
    ASSERT_FALSE(weapons.empty());
    const CSRef<FakeShootWeapon> weapon = weapons.back();

    CCMove(V2(0, 1), Combat::deltaTime).Go(cplayer);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, V2(0, 1));
    EXPECT_EQ(moves[0].second, Fix64(16) * Fix64::EN3);

    CCLookAt(V2(-1, 0)).Go(cplayer);
    EXPECT_EQ(looks, std::vector<Fix64Vector2>{V2(-1, 0)});

    CCShoot().Go(cplayer);
    CCShootToPosition(V2(-100, 0)).Go(cplayer);
    EXPECT_EQ(weapon->shots.size(), 2u);
    CCChangeMagazine().Go(cplayer);
    EXPECT_EQ(weapon->reloads, 1);
    EXPECT_NO_THROW(CCPickUpWeapon().Go(cplayer)); // nothing lies near
}

TEST_F(HeroCommandTest, APathIsAppliedInUnitsNotThousandths) {
    CCMoveToPosition(V2(-1.5, 2.25), F(0.125)).Go(cplayer);
    EXPECT_EQ(hero->position().x, Fix64(-1500) * Fix64::EN3);
    EXPECT_EQ(hero->position().z, Fix64(2250) * Fix64::EN3);
}

TEST_F(HeroCommandTest, ADestroyedHeroIsLeftAlone) {
    hero->Destroy();
    EXPECT_NO_THROW(CCMove(V2(1, 0), F(0.1)).Go(cplayer));
    EXPECT_NO_THROW(CCShoot().Go(cplayer));
    EXPECT_NO_THROW(CCMoveToPosition(V2(1, 1), F(0.1)).Go(cplayer));
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(weapons.back()->shots.empty());
}
