/*
 * Runs a match from its XML template to its teardown: loading and cloning the map data, driving
 * logic frames, admitting and removing players, handing out birth points and publishing the
 * result. A template holds data only; a match built from it receives that data through CloneTo,
 * then needs Init before it is driven. Each driven frame runs its commands first and then ticks
 * the combat, whose events come back through the listeners attached at construction. A player is
 * spread over the id table, the player list, the statistics records and the kill ranking, so
 * joining, leaving and Destroy must keep these in step.
 */
#include "combat/match/GameMode.h"

#include "combat/CampBase.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/HeroRobot.h"
#include "foundation/Util.h"
#include "foundation/XmlResource.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/WeaponLevelCsv.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <typeinfo>
#include <utility>

// Both birth-point lists start as empty lists, not null pointers, so SelectPointOfBirth and
// WriteXml can dereference them before any data is loaded. No listener is attached, which leaves
// mListening false and makes the later detach a no-op.
GameMode::GameMode()
    : mCombat(CSNew<Combat>(this))
    , mCampABirthPoints(std::make_shared<const BirthPoints>())
    , mCampBBirthPoints(std::make_shared<const BirthPoints>()) {}

GameMode::GameMode(std::uint32_t runtimeUniqueID, bool isRealDrive)
    : mRunTimeUniqueID(runtimeUniqueID)
    , mIsRealDrive(isRealDrive)
    , mCombat(CSNew<Combat>(this))
    , mCampABirthPoints(std::make_shared<const BirthPoints>())
    , mCampBBirthPoints(std::make_shared<const BirthPoints>()) {
    AttachCombatListeners();
}

GameMode::~GameMode() {
    // Listeners hold a raw pointer to this object, so they must be gone before it is freed. After
    // Destroy has already detached them, the flag turns this into nothing.
    if (mCombat) {
        DetachCombatListeners();
    }
}

// Every Add here needs its matching Remove in DetachCombatListeners, with the same object and
// method pair; mListening records that the whole set is attached.
void GameMode::AttachCombatListeners() {
    mCombat->onCombatUnitBeAttacked.Add({this, &GameMode::OnCombatUnitBeAttacked});
    mCombat->onCombatUnitDead.Add({this, &GameMode::OnCombatUnitDead});
    mCombat->onPickUpWeapon.Add({this, &GameMode::OnPickUpWeapon});
    mCombat->onPickUpHPBag.Add({this, &GameMode::OnPickUpHPBag});
    mListening = true;
}

void GameMode::DetachCombatListeners() {
    if (!mListening) {
        return;
    }
    mCombat->onCombatUnitBeAttacked.Remove({this, &GameMode::OnCombatUnitBeAttacked});
    mCombat->onCombatUnitDead.Remove({this, &GameMode::OnCombatUnitDead});
    mCombat->onPickUpWeapon.Remove({this, &GameMode::OnPickUpWeapon});
    mCombat->onPickUpHPBag.Remove({this, &GameMode::OnPickUpHPBag});
    mListening = false;
}

// The birth-point lists are shared by pointer, which is sound because they are const: SetData and
// ReadXml replace the pointer and never edit the list, so reloading a template leaves running
// matches on their old points. Players, frames, the seed and the birth-point cursors are not
// copied.
void GameMode::CloneTo(GameMode& target) const {
    target.mName = mName;
    target.mMapAreaMin = mMapAreaMin;
    target.mMapAreaMax = mMapAreaMax;
    target.mCampABirthPoints = mCampABirthPoints;
    target.mCampBBirthPoints = mCampBBirthPoints;
    mCombat->CloneTo(target.mCombat);
}

void GameMode::SetData(std::string name, Fix64Vector2 min, Fix64Vector2 max, BirthPoints campA,
                       BirthPoints campB) {
    mName = std::move(name);
    mMapAreaMin = min;
    mMapAreaMax = max;
    mCampABirthPoints = std::make_shared<const BirthPoints>(std::move(campA));
    mCampBBirthPoints = std::make_shared<const BirthPoints>(std::move(campB));
}

// Elements are read in a fixed order that WriteXml must mirror. The new birth points are collected
// in locals and installed only after every group has parsed, so a bad group leaves the previous
// lists in place, though the name and the area are already replaced.
void GameMode::ReadXml(platform::XmlReader& reader) {
    mName = reader.ReadElementString("名字");
    mMapAreaMin = Fix64Vector2::ReadXml(reader, "地图区域小");
    mMapAreaMax = Fix64Vector2::ReadXml(reader, "地图区域大");
    BirthPoints campA;
    BirthPoints campB;
    while (reader.IsStartElement("出生点")) {
        reader.ReadStartElement("出生点");
        const CampId camp = reader.ReadElementValue("阵营", [](std::string_view text) {
            if (const auto c = ParseCampId(text)) {
                return *c;
            }
            throw std::invalid_argument("\"" + std::string(text) + "\" is not a CampId name");
        });
        // Several groups of one camp add up in document order, which is also the order in which
        // the points are handed out. Any parsed camp other than CampA goes to camp B's list.
        BirthPoints& list = camp == CampId::CampA ? campA : campB;
        while (reader.IsStartElement("点")) {
            reader.ReadStartElement("点");
            const Fix64Vector2 pos = Fix64Vector2::ReadXml(reader, "位置");
            const Fix64Quaternion rot = Fix64Quaternion::ReadXml(reader, "朝向");
            reader.ReadEndElement();
            list.emplace_back(pos, rot);
        }
        reader.ReadEndElement();
    }
    mCampABirthPoints = std::make_shared<const BirthPoints>(std::move(campA));
    mCampBBirthPoints = std::make_shared<const BirthPoints>(std::move(campB));
    mCombat->ReadXml(reader);
}

void GameMode::WriteXml(platform::XmlWriter& writer) const {
    writer.WriteElementString("名字", mName);
    Fix64Vector2::WriteXml(writer, "地图区域小", mMapAreaMin);
    Fix64Vector2::WriteXml(writer, "地图区域大", mMapAreaMax);
    const auto group = [&writer](CampId camp, const BirthPoints& points) {
        writer.WriteStartElement("出生点");
        writer.WriteElementString("阵营", ToString(camp));
        for (const BirthPoint& p : points) {
            writer.WriteStartElement("点");
            Fix64Vector2::WriteXml(writer, "位置", p.pos);
            Fix64Quaternion::WriteXml(writer, "朝向", p.rot);
            writer.WriteEndElement();
        }
        writer.WriteEndElement();
    };
    // Both groups are written even when a camp has no points; ReadXml accepts such a group and
    // adds nothing.
    group(CampId::CampA, *mCampABirthPoints);
    group(CampId::CampB, *mCampBBirthPoints);
    mCombat->WriteXml(writer);
}

namespace {

// The tables a match reads on first use (the item table at the first kill, a weapon's level table at
// its first purchase, a hero's at its first pick) are loaded before it starts, so that no tick waits
// for the disk. A table that cannot be loaded here is left to its use in the match, which reports it.
void PreloadMatchTables() {
    // Each load gets its own try block, so one table that fails does not keep the following ones
    // from being loaded.
    const auto attempt = [](auto&& load) {
        try {
            load();
        } catch (const std::exception&) {
        }
    };
    // The call matters only for its side effect of loading the table; the returned item is
    // discarded.
    attempt([] { (void)ItemCsv::GetItemData(0); });
    // None and Max are bounds, not weapons, so the loop runs strictly between them; the hero loop
    // below does the same.
    for (int w = static_cast<int>(WeaponType::None) + 1; w < static_cast<int>(WeaponType::Max); ++w) {
        attempt([w] {
            (void)WeaponLevelCsv::GetWeaponLevelCfgByName(WeaponTypeName(static_cast<WeaponType>(w)));
        });
    }
    for (int h = static_cast<int>(HeroType::None) + 1; h < static_cast<int>(HeroType::Max); ++h) {
        attempt([h] { (void)HeroLevelCsv::GetHeroLevelCfgByName(HeroTypeName(static_cast<HeroType>(h))); });
    }
}

} // namespace

void GameMode::Init(int randomSeed) {
    // If a camp has several bases in the scene, the last one found is kept. A base of any camp
    // other than CampA counts as camp B's.
    for (const CSRef<CampBase>& base : mCombat->FindSceneObjectsByType<CampBase>()) {
        if (base->campId() == CampId::CampA) {
            mCampABases = base;
        } else {
            mCampBBases = base;
        }
    }
    mRandomSeed = randomSeed;
    PreloadMatchTables();
    mIsInit = true;
    mCombat->Init(randomSeed);
}

void GameMode::DriveFrame(const std::shared_ptr<Frame>& frame) {
    // Recording comes before the real-drive check, so a record-only match still gathers its
    // frames. A null frame adds no record but still ticks the combat on a real drive.
    if (frame) {
        mFrameList.AddFrame(frame);
    }
    if (!mIsRealDrive) {
        return;
    }
    if (frame) {
        for (const std::shared_ptr<CombatCommand>& cc : frame->combatCommands) {
            // The catch surrounds a single command: one that throws is logged, and the remaining
            // commands and the tick still run.
            try {
                if (cc) {
                    cc->Go(static_cast<IMatchRules&>(*this));
                }
            } catch (const std::exception& e) {
                Util::LogException(e);
            }
        }
    }
    mCombat->Drive();
}

// Unlike the other overload, this one does not look at mIsRealDrive, and its commands act on the
// given combat player instead of the match rules.
void GameMode::DriveFrame(const std::shared_ptr<Frame>& frame, const CSRef<CombatPlayer>& cplayer) {
    if (frame) {
        for (const std::shared_ptr<CombatCommand>& cc : frame->combatCommands) {
            try {
                if (cc) {
                    cc->Go(cplayer);
                }
            } catch (const std::exception& e) {
                Util::LogException(e);
            }
        }
    }
    mCombat->Drive();
}

CSRef<GamePlayer> GameMode::GetGamePlayerById(PlayerId playerId) const {
    const auto it = mGamePlayersByPlayerId.find(playerId);
    return it == mGamePlayersByPlayerId.end() || !it->second ? CSRef<GamePlayer>() : it->second;
}

void GameMode::_AddGamePlayer(const CSRef<GamePlayer>& player) {
    if (!player) {
        return;
    }
    // The id first: a join on an id that a live player holds is refused, and changes nothing else.
    if (player->playerId() != PlayerId::Null) {
        // Players with the Null id skip this check and are not in the id table, so any number of
        // them can join and GetGamePlayerById does not find them.
        if (const CSRef<GamePlayer> taken = GetGamePlayerById(player->playerId()); taken) {
            Util::LogError("PlayerId " + std::to_string(player->playerId().id()) +
                           " 已经在游戏中, account=" + player->playerAccount());
            player->Destroy();
            return;
        }
        mGamePlayersByPlayerId[player->playerId()] = player;
    }
    // A second join of an account takes the older players' place in the list of players only: they
    // keep their ids, records, ranking places and heroes until they leave.
    const auto sameAccount = [&player](const CSRef<GamePlayer>& p) {
        return p != player && p->playerAccount() == player->playerAccount();
    };
    if (std::erase_if(mGamePlayers, sameAccount) > 0) {
        Util::LogError("账号 " + player->playerAccount() + " 已经在游戏中");
    }
    mGamePlayers.push_back(player);
    CSRef<PlayerRTData> record = CreateRTDate();
    record->playerAccount = player->playerAccount();
    record->playerName = player->playerName();
    record->enterTime = mCombat->time();
    mPlayerRTData.emplace_back(player, record);
    // The joining player is already in the list but, having no camp, adds to neither count. With
    // two players in A and one in B it goes to B; with one in each, the tie gives A.
    if (player->campId() == CampId::None) {
        Util::LogWarning("不允许空阵营！比赛类型=" + XmlResourceType::ElementNameOf(typeid(*this)));
        int a = 0;
        int b = 0;
        for (const CSRef<GamePlayer>& p : mGamePlayers) {
            a += p->campId() == CampId::CampA ? 1 : 0;
            b += p->campId() == CampId::CampB ? 1 : 0;
        }
        player->campId(b < a ? CampId::CampB : CampId::CampA);
    }
    // The ranking is sorted after the record exists, and the event fires last, so its listeners
    // see a player with a camp, a record and a rank.
    mKillCountRank.push_back(player);
    SortRanking();
    onAddGamePlayer.Fire(player);
}

void GameMode::_RemoveGamePlayer(const CSRef<GamePlayer>& player) {
    GamePlayer* raw = player.get();
    if (raw == nullptr) {
        return;
    }
    // A player that a later join of its account took out of the list is still in the other tables.
    const bool present =
        std::ranges::any_of(mGamePlayers, [raw](const auto& p) { return p.get() == raw; }) ||
        std::ranges::any_of(mPlayerRTData, [raw](const auto& e) { return e.first.get() == raw; });
    // The object is compared as well as the id: a player refused for a taken id carries the same
    // id as its live holder, and removing it must not drop the holder's entry.
    if (const auto it = mGamePlayersByPlayerId.find(raw->playerId());
        it != mGamePlayersByPlayerId.end() && it->second.get() == raw) {
        mGamePlayersByPlayerId.erase(it);
    }
    std::erase_if(mGamePlayers, [raw](const auto& p) { return p.get() == raw; });
    std::erase_if(mPlayerRTData, [raw](const auto& e) { return e.first.get() == raw; });
    if (const auto it = std::ranges::find_if(
            mRobots, [raw](const RobotEntry& r) { return r.player.lock().get() == raw; });
        it != mRobots.end()) {
        // The robot goes with its player: destroyed (its own end runs), not merely freed.
        const CSRef<HeroRobot> robot = std::move(it->robot);
        // The entry leaves the list before the robot is destroyed, so code run by its end no
        // longer finds it there; the local reference keeps the robot alive meanwhile.
        mRobots.erase(it);
        if (robot) {
            robot->Destroy();
        }
    }
    std::erase_if(mKillCountRank, [raw](const auto& p) { return p.get() == raw; });
    if (present) {
        SortRanking();
        onRemoveGamePlayer.Fire(player);
    }
}

void GameMode::SelectPointOfBirth(CampId campId, Fix64Vector3& position, Fix64Quaternion& rotation) {
    const bool isA = campId == CampId::CampA;
    const BirthPoints& points = isA ? *mCampABirthPoints : *mCampBBirthPoints;
    // Each camp has its own cursor, so births in one camp do not shift the order of the other.
    int& index = isA ? mCampALastSelectBirthPoints : mCampBLastSelectBirthPoints;
    if (points.empty()) {
        Util::LogError(std::string("没有出生点, camp=") + std::string(ToString(campId)) + ", map=" + mName);
        position = Fix64Vector3::zero;
        rotation = Fix64Quaternion::identity;
        return;
    }
    // The cursor is left one past the last point used and wraps here on the next call: with three
    // points the indices run 0, 1, 2, then 3 becomes 0. The check also covers a list that was
    // replaced by a shorter one.
    if (index < 0 || index >= static_cast<int>(points.size())) {
        index = 0;
    }
    const BirthPoint& p = points[static_cast<std::size_t>(index)];
    ++index;
    position = Util::V2ConvertV3(p.pos, Fix64(0));
    rotation = p.rot;
}

Fix64Vector2 GameMode::GetBaseAreaCenter(CampId campId) const {
    const CSRef<CampBase>& base = campId == CampId::CampA ? mCampABases : mCampBBases;
    return base ? base->GetCenter() : Fix64Vector2::zero();
}

bool GameMode::IsInBase(CampId campId, const Fix64Vector3& position) const {
    const CSRef<CampBase>& base = campId == CampId::CampA ? mCampABases : mCampBBases;
    return base && base->IsIn(position);
}

Fix64 GameMode::currentTime() const {
    return mCombat->time();
}

void GameMode::SetGameOver(CampId winCamp, CampId loseCamp) {
    mWinCamp = winCamp;
    mLoseCamp = loseCamp;
    mCombat->SetHasResult();
    Util::Log("结束");
    // Fired last, so listeners can already read the winner and loser and find the combat marked as
    // having a result.
    onGameOver.Fire();
}

void GameMode::Destroy() {
    if (isDestroyed()) {
        return;
    }
    // Holds a reference to this match until the function returns, since the destruction below may
    // release the last one held elsewhere.
    const CSRef<GameMode> self = CSWeakRef<GameMode>(this).lock();
    // Detached first, so combat events raised while players and robots are torn down no longer
    // reach the match's statistics.
    DetachCombatListeners();
    // The loop walks a copy because a player's removal through _RemoveGamePlayer erases from
    // mGamePlayers, which would invalidate the iteration. The records and robots below are moved
    // or copied out for the same reason.
    const std::vector<CSRef<GamePlayer>> players = mGamePlayers;
    for (const CSRef<GamePlayer>& p : players) {
        p->Destroy();
    }
    mGamePlayers.clear();
    // Then those that only the other tables still hold (replaced by a later join of their account).
    std::vector<CSRef<GamePlayer>> replaced;
    for (const auto& [p, record] : mPlayerRTData) {
        replaced.push_back(p);
    }
    for (const CSRef<GamePlayer>& p : replaced) {
        p->Destroy();
    }
    const std::vector<RobotEntry> robots = std::move(mRobots);
    mRobots.clear();
    for (const RobotEntry& r : robots) {
        if (r.robot) {
            r.robot->Destroy();
        }
    }
    // The combat goes after the players and robots, so their own ends still run against a live
    // combat.
    mCombat->Destroy();
    IMatchRules::Destroy();
}
