#pragma once
// MyGVG: the client's controller of one team match. Made from the main server's entry reply, it loads
// the match scenes, creates the match from its map's template with the server's seed, binds the
// presentation, creates the local player agent, starts the command loop and the prediction driver once
// the player has entered, shows the match, keeps the in-base buttons up to date and, online, reports
// the player's result to the main server until the server answers with the official record.
//
// Main thread only.
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/lockstep/MyGameMode.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GVG;
class Msg;
namespace Msgs {
class GVGResult;
class ResGVGEnter;
} // namespace Msgs

class MyGVG final : public MyGameMode {
public:
    static constexpr float kLoadPollSeconds = 0.05f;
    static constexpr float kSettleSeconds = 0.1f;
    static constexpr float kResultResendSeconds = 1.0f;
    static constexpr float kDefaultEnterTimeoutSeconds = 15.0f;

    // The longest wait, from the entry reply, for the scenes to load, the game-mode link to connect and
    // my entry to be applied; then the player is told and leaves.
    static float enterTimeoutSeconds;
    // Set when the server's result record arrives; cleared when a result is first sent.
    static bool sReceiveGVGResult;

    // A controller for the reply, its load started.
    static CSRef<MyGVG> Create(std::shared_ptr<Msgs::ResGVGEnter> rmsg);
    explicit MyGVG(std::shared_ptr<Msgs::ResGVGEnter> rmsg);

    static CSRef<MyGVG> instance();
    // Lets go of a destroyed controller's memory (called when a match is left).
    static void ForgetDestroyed();
    CSRef<GVG> gvg() const;

    // Asks the main server for a match.
    static void OnlineGame();
    // A match against robots on this device alone: the offline script runs on the never-destroyed
    // owner, so it survives the scene loads and the controller.
    static std::shared_ptr<CSThreadCoroutine::Proxy> OfflineGame();
    static CSRoutine OfflineProcess();
    static constexpr float kOfflineEnterSettleSeconds = 1.0f;
    static constexpr float kOfflineRobotIntervalSeconds = 0.1f;
    // Binds the global handlers to their slots of the message catalogue.
    static void BindHandlers();
    // Fills the player record's hooks: every kind of match is left when the main-server link drops.
    static void FillPlayerHooks();

    static void HandleResGVGEnter(const std::shared_ptr<Msg>& msg);
    static void HandleCmdGVGEnterFail(const std::shared_ptr<Msg>& msg);
    static void HandleCmdGVGLeave(const std::shared_ptr<Msg>& msg);
    static void HandleCmdGVGResult(const std::shared_ptr<Msg>& msg);

    void OnGameOver();
    void SetRobotNames();
    // The texts of "RobotName/1", "RobotName/2", ... up to the first term without text (at most
    // kMaxTeamMatchRobotNames), looked up with `lookup`.
    static std::vector<std::string> RobotNames(const std::function<std::string(std::string_view)>& lookup);
    void StartShowGVG();
    CSRoutine CheckInBase();
    // The online result routine of `tgvg` (owned by the never-destroyed owner).
    static CSRoutine CheckGameOver(CSWeakRef<GVG> tgvg);
    // Fires a locally made CmdGVGResult through the global handlers (the offline match's end): its
    // handler takes it as the answer of this match.
    static void FireLocalResult(std::shared_ptr<Msgs::GVGResult> result);
    // Ends the running result routine, hiding its busy tip (a new match, or signing out).
    static void EndResultRoutine();

    // Whether the result routine's busy tip is up.
    static bool processTipShown();

private:
    CSRoutine Load(std::shared_ptr<Msgs::ResGVGEnter> rmsg);
    void FailLoad(const std::string& why);

    std::shared_ptr<Msgs::ResGVGEnter> mEnter;
};
