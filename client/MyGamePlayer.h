#pragma once
// MyGamePlayer: the local player of the running match. It owns the player's game-mode link (a TCP
// link online, the in-process loopback offline) and the lockstep client, and runs the command loop:
// once per rendered frame it turns the player's input into the real frame, sent to the game-mode
// server, and the prediction frame, applied at once to the match holder's prediction copy. It tells
// the presentation which units are the player's own, names what the camera, the audio listener and
// the distance-tested pools follow, leaves the match, and reports the link's quality when it goes.
//
// Made by the match controllers once the match exists; destroyed with the player's GamePlayer, with
// the match holder, or by Leave. Main thread only.
#include "combat/CampId.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/HeroRobotDifficulty.h"
#include "combat/match/IMatchRules.h"
#include "combat/match/PlayerId.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "net/lockstep/LocalServices.h"

#include <memory>
#include <string>

class CombatPlayer;
class CombatUnit;
class Frame;
class FrameSyncClient;
class GamePlayer;
class Hero;
class PerformCombatObject;

// What the hero's presentation adds to a pass of the command loop: the hero's commands for the real
// frame and, where the prediction copy is to react at once, for the prediction frame too.
class HeroCommandSource {
public:
    virtual ~HeroCommandSource() = default;
    virtual void CheckInput(Frame& frame, Frame& preFrame, double time, float deltaTime) = 0;
};

// What the local player's presentation holds: the player's copy in the prediction match.
class PredictionCopySource {
public:
    virtual ~PredictionCopySource() = default;
    virtual CSRef<CombatPlayer> preCombatPlayer() const = 0;
};

class MyGamePlayer final : public LocalGamePlayer {
public:
    // A pass submits only while the last release of frames is at most this old.
    static constexpr double kReleaseFreshSeconds = 0.4;
    static constexpr float kDefaultAnyMoveSpeed = 20.0f;
    static constexpr float kLeaveMessageDelaySeconds = 0.5f;

    // The player of the current match holder's mode, with its lockstep client; an empty tcpIp takes
    // the in-process loopback link.
    static CSRef<MyGamePlayer> Create(PlayerId playerId, const std::string& tcpIp, int tcpPort);
    // Use Create (the lockstep client needs an owned player).
    MyGamePlayer(PlayerId playerId, const std::string& tcpIp, int tcpPort);

    static CSRef<MyGamePlayer> instance();

    void StartSubmitFrame();

    PlayerId playerId() const { return mPlayerId; }
    const CSRef<GamePlayer>& gamePlayer() const { return mGamePlayer; }
    bool isMeEntered() const { return static_cast<bool>(mGamePlayer); }
    const CSRef<FrameSyncClient>& frameSyncClient() const { return mFrameSyncClient; }
    bool allowSubmitFrame() const { return mAllowSubmitFrame; }
    CSRef<CombatPlayer> combatPlayer() const;
    engine::Handle<PerformCombatObject> performCombatPlayer() const;
    CSRef<CombatPlayer> preCombatPlayer() const override;
    CSRef<Hero> hero() const;
    engine::Handle<PerformCombatObject> performHero() const;
    void couldCheckInput(bool value) { mCouldCheckInput = value; }
    bool enableAnyMove() const { return mEnableAnyMove; }
    void enableAnyMove(bool value);
    const engine::Handle<engine::GameObject>& anyMove() const { return mAnyMove; }
    float anyMoveSpeed() const { return mAnyMoveSpeed; }
    void anyMoveSpeed(float value) { mAnyMoveSpeed = value; }

    // What the camera, the audio listener and the pools follow: the free camera target while it is
    // on, else my hero's presentation, else nothing.
    engine::Handle<engine::GameObject> GetFollowTransform() const;
    // My camp is CampB: the view is mirrored and every direction I give is negated.
    bool GetOppositeZ() const;

    static bool IsMe(PlayerId id);
    static bool IsMe(const CSRef<GamePlayer>& gplayer);
    static bool IsMe(const CSRef<CombatPlayer>& cplayer);
    static bool IsMe(const CSRef<Hero>& hero);
    static bool IsMe(const CSRef<CombatUnit>& unit);

    void Destroy() override;
    void Disconnected() override;

    static void LeaveOnDisconnected();
    // Leaves the running match: destroys the holder and this player, returns the pools, and loads
    // "Main" while the main-server link is up.
    static void Leave();
    // The same on the loss of the main-server link, for every kind of match: the scene the player
    // returns to is the player record's to load.
    static void LeaveWithoutScene();
    void ReportNetworkQos();

    // Tests: the passes of the command loop that submitted a frame.
    int submittedPasses() const { return mSubmittedPasses; }

private:
    // Kept out of reach of input and of every other caller: the next real frame would carry one
    // CCAddMoney or CCAddRobot. The match controllers' scripts add robots through the in-process
    // server instead.
    void AddMoney() { mAddMoney = true; }
    void AddRobot(HeroRobotDifficulty diff, CampId campId) {
        mAddRobot = true;
        mRobotDifficulty = diff;
        mRobotCampId = campId;
    }

    void OnTcpGameModeConnected(bool connectionResult);
    void OnAddGamePlayer(const CSRef<GamePlayer>& gplayer);
    void OnGamePlayerDestroyed();
    CSRoutine SubmitFrame();
    void SubmitPass();
    static CSRoutine _LeaveWithMessage();
    static void LeaveMatch(bool loadMain);

    PlayerId mPlayerId;
    CSRef<GamePlayer> mGamePlayer;
    CSRef<FrameSyncClient> mFrameSyncClient;
    bool mAllowSubmitFrame = false;
    bool mCouldCheckInput = true;
    bool mEnableAnyMove = false;
    engine::Handle<engine::GameObject> mAnyMove;
    float mAnyMoveSpeed = kDefaultAnyMoveSpeed;
    bool mAddMoney = false;
    bool mAddRobot = false;
    HeroRobotDifficulty mRobotDifficulty{};
    CampId mRobotCampId = CampId::None;
    bool mListeningConnect = false;
    int mSubmittedPasses = 0;
};
