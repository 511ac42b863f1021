#pragma once
// MyGuideCombat: the controller of the scripted tutorial match, always played offline by one player
// against robots that the script adds and controls. A local entry record starts it; the in-process
// lockstep server carries the player's commands; the guide script leads the player step by step (move,
// fire, kill a passive robot, buy a rifle, kill an armed robot, pick up a health pack), advancing the
// tip banner and acting on the match directly between logic frames. When the match is decided the end
// of the tutorial is reported to the main server every second until it answers.
//
// Main thread only.
#include "combat/match/PlayerId.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/lockstep/MyGameMode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GuideCombat;
class Msg;

// The local entry record of a tutorial match (not a message).
struct GuideCombatEnter {
    PlayerId playerId;
    std::uint32_t runtimeUniqueId = 0;
    std::optional<std::string> tcpIp;
    std::int32_t tcpPort = 0;
    std::int32_t randomSeed = 0;
};

class MyGuideCombat final : public MyGameMode {
public:
    static constexpr float kLoadPollSeconds = 0.05f;
    static constexpr float kSettleSeconds = 0.1f;
    static constexpr float kResendSeconds = 1.0f;
    static constexpr const char* kGuidePlayerName = "引导者";
    static constexpr const char* kRobotName = "机器人";
    static constexpr int kGuideMoney = 1000;
    static constexpr float kDefaultRobotWaitSeconds = 5.0f;

    // The longest wait for the script's robot to be in the match after its command was submitted.
    static float robotWaitSeconds;
    // Set when ResGuideCombatFinish has arrived; cleared when the finish request is first sent.
    static bool sReceiveGuideCombatResult;

    // Starts the tutorial process on the never-destroyed owner (ending an unanswered report of an
    // earlier tutorial first).
    static std::shared_ptr<CSThreadCoroutine::Proxy> Start();
    static CSRef<MyGuideCombat> Create(GuideCombatEnter rmsg);
    explicit MyGuideCombat(GuideCombatEnter rmsg);

    static CSRef<MyGuideCombat> instance();
    CSRef<GuideCombat> gc() const;

    static void BindHandlers();
    static void HandleResGuideCombatFinish(const std::shared_ptr<Msg>& msg);
    // Ends the running tutorial process and its report, hiding its busy tip (a new match, signing out).
    static void EndReport();
    static bool processTipShown();

    void OnGameOver();
    void SetRobotNames();
    void StartShowGuideCombat();
    // Ends the tutorial match, won by the player's camp.
    void FinishGuide();

private:
    static CSRoutine Process();
    CSRoutine Load(GuideCombatEnter rmsg);
    CSRoutine Guide();

    GuideCombatEnter mEnter;
};
