#pragma once

// GameMode: the base of a match. It owns the match's Combat, its players and robots, the record of
// every logic frame it has driven, the camps' birth points and bases, the per-player statistics and
// the kill ranking.
//
// Three kinds of instance:
//   template          the mode's XML loader, parameterless constructor: number 0, never driven;
//   match             Instantiate(id, isRealDrive) of a template: driven by DriveFrame(frame); a
//                     record-only match (isRealDrive false) records frames and neither runs nor ticks;
//   prediction copy   Instantiate(0, true) of a match: driven by DriveFrame(frame, cplayer).
//
// The XML part every mode template shares, inside the mode's root element: "名字", "地图区域小",
// "地图区域大", zero or more "出生点" groups ("阵营" then "点" elements of "位置" and "朝向"), then the
// combat's scene description. The birth-point lists are shared by a template and its matches.
//
// Money, purchases, robots and statistics are in GameModeEconomy.cpp.

#include "combat/CampId.h"
#include "combat/IGamePlayer.h"
#include "combat/match/FrameList.h"
#include "combat/match/IMatchRules.h"
#include "combat/match/PlayerId.h"
#include "combat/match/PlayerRTData.h"
#include "foundation/CSRef.h"
#include "foundation/IXmlSerializable.h"
#include "foundation/ListenEvent.h"
#include "math/Fix64.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CampBase;
class CombatPlayer;
class CombatUnit;
class Hero;
class HeroRobot;
class Stream;

class GameMode : public IMatchRules, public IXmlSerializable {
public:
    struct BirthPoint {
        BirthPoint(Fix64Vector2 p, Fix64Quaternion r)
            : pos(p)
            , rot(r) {}
        Fix64Vector2 pos;
        Fix64Quaternion rot;
    };
    using BirthPoints = std::vector<BirthPoint>;

    // A robot of the match and the player it plays (the robot itself is made by CreateHeroRobot).
    struct RobotEntry {
        CSWeakRef<GamePlayer> player;
        CSRef<HeroRobot> robot;
    };

    // Template form: no match number, not a real drive, no combat listeners.
    GameMode();
    // Match form.
    GameMode(std::uint32_t runtimeUniqueID, bool isRealDrive);
    ~GameMode() override;

    // A new match of the same mode: the mode constructs itself with the match form and calls CloneTo.
    virtual CSRef<GameMode> Instantiate(std::uint32_t id, bool isRealDrive) = 0;
    // Copies the template data: name, map area, birth points (shared) and the combat's scene.
    virtual void CloneTo(GameMode& target) const;

    void ReadXml(platform::XmlReader& reader) override;
    void WriteXml(platform::XmlWriter& writer) const override;
    void SetData(std::string name, Fix64Vector2 min, Fix64Vector2 max, BirthPoints campA, BirthPoints campB);

    // Finds the camp bases, stores the seed and initialises the combat.
    virtual void Init(int randomSeed);

    // The main driver: records the frame (when given); on a real drive runs its commands and ticks.
    void DriveFrame(const std::shared_ptr<Frame>& frame);
    // The prediction driver: runs the frame's commands on `cplayer`, ticks; records nothing.
    void DriveFrame(const std::shared_ptr<Frame>& frame, const CSRef<CombatPlayer>& cplayer);

    CSRef<GamePlayer> GetGamePlayerById(PlayerId playerId) const override;
    CSRef<Combat> combat() const override { return mCombat; }
    GameMode* AsGameMode() override { return this; }

    void _AddGamePlayer(const CSRef<GamePlayer>& player) override;
    void _RemoveGamePlayer(const CSRef<GamePlayer>& player) override;

    // The camp's next birth point, cycling; the origin (and a logged error) for a camp without points.
    void SelectPointOfBirth(CampId campId, Fix64Vector3& position, Fix64Quaternion& rotation) override;
    // Camp A's base for CampA, camp B's for any other value; the origin / false without a base.
    Fix64Vector2 GetBaseAreaCenter(CampId campId) const;
    virtual bool IsInBase(CampId campId, const Fix64Vector3& position) const;

    // Ends the match: None for both is a draw.
    void SetGameOver(CampId winCamp, CampId loseCamp);
    void Destroy() override;

    // Mode values.
    virtual int GetKillAddMoney() const = 0;
    virtual int GetMaxMoney() const = 0;
    virtual int GetMaxPlayerCount() const = 0;
    // Hooks for a mode's own data on a byte stream.
    virtual void SerializeGameData(Stream& stream) const = 0;
    virtual void DeserializeGameData(Stream& stream) = 0;

    // Economy and statistics.
    virtual CSRef<PlayerRTData> CreateRTDate() const;
    CSRef<PlayerRTData> GetPlayerRTData(const CSRef<GamePlayer>& player) const;
    // The ranking order: -1 when a ranks before b, 1 after, 0 when neither has a record.
    int SortKillRank(const CSRef<GamePlayer>& a, const CSRef<GamePlayer>& b) const;
    virtual void AddMoney(PlayerRTData& record, int amount);
    void AddMoney(const CSRef<GamePlayer>& player) override;
    bool CouldChangeHero(const CSRef<GamePlayer>& player) const;
    void ChangeHero(const CSRef<GamePlayer>& player, HeroType heroType) override;
    bool CouldBuyWeapon(const CSRef<GamePlayer>& player) const;
    void BuyWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) override;
    void SelectInitialWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) override;
    void SetRobotNames(std::vector<std::string> names) { mRobotNames = std::move(names); }
    void AddRobot(HeroRobotDifficulty difficulty, CampId campId) override;
    virtual HeroDatas GetRobotHeroDatas() const;
    virtual WeaponDatas GetRobotWeaponDatas() const;

    void OnCombatUnitBeAttacked(const CSRef<CombatUnit>& unit, const Fix64& damage);
    void OnCombatUnitDead(const CSRef<CombatUnit>& unit);
    void OnPickUpWeapon(const CSRef<Hero>& hero);
    void OnPickUpHPBag(const CSRef<Hero>& hero);

    bool isInit() const { return mIsInit; }
    std::uint32_t runtimeUniqueID() const { return mRunTimeUniqueID; }
    int randomSeed() const { return mRandomSeed; }
    bool isRealDrive() const { return mIsRealDrive; }
    const FrameList& frameList() const { return mFrameList; }
    int currentFrameIndex() const { return mFrameList.frameCount(); }
    Fix64 currentTime() const;
    int gamePlayerByIdCount() const { return static_cast<int>(mGamePlayersByPlayerId.size()); }
    int gamePlayerCount() const { return static_cast<int>(mGamePlayers.size()); }
    const std::vector<CSRef<GamePlayer>>& gamePlayers() const { return mGamePlayers; }
    const std::string& name() const { return mName; }
    const Fix64Vector2& mapAreaMin() const { return mMapAreaMin; }
    const Fix64Vector2& mapAreaMax() const { return mMapAreaMax; }
    const std::vector<RobotEntry>& robots() const { return mRobots; }
    CampId winCamp() const { return mWinCamp; }
    CampId loseCamp() const { return mLoseCamp; }
    const std::vector<std::pair<CSRef<GamePlayer>, CSRef<PlayerRTData>>>& playerRTData() const {
        return mPlayerRTData;
    }
    const std::vector<CSRef<GamePlayer>>& killCountRank() const { return mKillCountRank; }
    const std::optional<std::vector<std::string>>& robotNames() const { return mRobotNames; }
    int robotID() const { return mRobotID; }
    const CSRef<CampBase>& campABases() const { return mCampABases; }
    const CSRef<CampBase>& campBBases() const { return mCampBBases; }

    ListenEvent<CSRef<GamePlayer>> onAddGamePlayer;
    ListenEvent<CSRef<GamePlayer>> onRemoveGamePlayer;
    ListenEvent<> onGameOver;
    ListenEvent<CSRef<GamePlayer>, int> onContinuousKillChanged;

protected:
    // Room for `frames` recorded frames at once, so that recording them allocates nothing later
    // (never less than what is recorded already).
    void ReserveFrames(int frames) {
        mFrameList.frames.reserve(static_cast<std::size_t>(std::max(frames, 0)));
    }
    // The robot of a robot player: a HeroRobot.
    virtual CSRef<HeroRobot> CreateHeroRobot(const CSRef<GamePlayer>& player, HeroRobotDifficulty difficulty);

private:
    void AttachCombatListeners();
    void DetachCombatListeners();
    void SortRanking();
    // The credited player of a hostile hero's death or damage, or null.
    CSRef<GamePlayer> HostileAttackerPlayer(const CSRef<CombatUnit>& unit, CSRef<Hero>* attackerHero) const;
    static CSRef<GamePlayer> PlayerOf(const CSRef<Hero>& hero);
    bool HoldsUnlockedWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) const;
    bool CouldChangeHeroOrBuy(const CSRef<GamePlayer>& player) const;

    bool mIsInit = false;
    std::uint32_t mRunTimeUniqueID = 0;
    int mRandomSeed = 0;
    FrameList mFrameList;
    bool mIsRealDrive = false;
    std::unordered_map<PlayerId, CSRef<GamePlayer>> mGamePlayersByPlayerId;
    std::vector<CSRef<GamePlayer>> mGamePlayers;
    CSRef<Combat> mCombat;
    std::string mName;
    Fix64Vector2 mMapAreaMin;
    Fix64Vector2 mMapAreaMax;
    std::shared_ptr<const BirthPoints> mCampABirthPoints;
    int mCampALastSelectBirthPoints = 0;
    std::shared_ptr<const BirthPoints> mCampBBirthPoints;
    int mCampBLastSelectBirthPoints = 0;
    CSRef<CampBase> mCampABases;
    CSRef<CampBase> mCampBBases;
    int mRobotID = 1;
    std::optional<std::vector<std::string>> mRobotNames;
    std::vector<RobotEntry> mRobots;
    CampId mWinCamp = CampId::None;
    CampId mLoseCamp = CampId::None;
    // In joining order (a slot-ordered map: walks are the same on every peer).
    std::vector<std::pair<CSRef<GamePlayer>, CSRef<PlayerRTData>>> mPlayerRTData;
    std::vector<CSRef<GamePlayer>> mKillCountRank;
    bool mListening = false;
};
