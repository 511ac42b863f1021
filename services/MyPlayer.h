#pragma once

// MyPlayer: the client's one record of the signed-in player as the game server reports it: account,
// display name, the profile PlayerData, the bound phone number and two flags. It also keeps the
// main-server link alive with a heartbeat (ReqHeartbeat every 5 s while the link is connected), and
// when that link drops it leaves an online match and returns to the scene "Login".
//
// The record exists from the first use of instance() and lives for the process. It changes only
// through server messages and two local writes (Rename, bindPhoneNumber). The calls up into the combat
// client and the interface (leaving a match, the box-opening window, loading a scene) go through
// hooks() that those layers fill; the defaults only log.
//
// Main thread only.

#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "foundation/ListenEvent.h"
#include "net/messages/PlayerData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Msg;

// One line of an opened box: item id, number held before, number added.
using BoxRewardEntry = std::array<std::int32_t, 3>;

class MyPlayer final : public CSObject {
public:
    static constexpr float kHeartbeatSeconds = 5.0f;

    // What the record needs from the layers above it.
    struct Hooks {
        // A match holder or a local player exists: every kind of match is left when the link drops.
        std::function<bool()> isOnlineMatch;
        // MyGamePlayer.LeaveOnDisconnected.
        std::function<void()> leaveOnDisconnected;
        // UIOpenBox.Show(boxId, entries).
        std::function<void(std::int32_t boxId, const std::vector<BoxRewardEntry>& entries)> showOpenBox;
        // Loads a scene by name (single).
        std::function<void(std::string_view scene)> loadScene;
    };
    static Hooks& hooks();

    // The one record, made (with its heartbeat) at the first call.
    static const CSRef<MyPlayer>& instance();
    // Tests and tools: destroys the record (ending its heartbeat); the next use makes a new one.
    static void ResetInstance();

    MyPlayer();

    // Binds the record's global handlers to their slots (after Msg::Init).
    static void BindHandlers();

    // Fired after every successful login, once the record has taken the reply (services that must
    // hand something to the server on each new session listen here).
    static ListenEvent<>& onLoggedIn();

    // Stores the three values and subscribes OnDisconnected to the main-server link's disconnect; a
    // record keeps one subscription however often it is called.
    void LoadServerData(std::string playerAccount, std::string playerName,
                        std::shared_ptr<PlayerData> playerData);
    void OnDisconnected();
    void Rename(std::string name) { mPlayerName = std::move(name); }

    // The display name of an item: the term "Item/{id}".
    static std::string GetItemName(int id);

    const std::string& playerAccount() const { return mPlayerAccount; }
    const std::string& playerName() const { return mPlayerName; }
    const std::shared_ptr<PlayerData>& playerData() const { return mPlayerData; }

    // The profile's values; 0 (and no effect for the setters) while no profile exists.
    int gameCurrency() const { return mPlayerData ? mPlayerData->mGameCurrency : 0; }
    void gameCurrency(int v) {
        if (mPlayerData)
            mPlayerData->mGameCurrency = v;
    }
    int diamond() const { return mPlayerData ? mPlayerData->mDiamond : 0; }
    void diamond(int v) {
        if (mPlayerData)
            mPlayerData->mDiamond = v;
    }
    int passwordCard() const { return mPlayerData ? mPlayerData->mPasswordCard : 0; }
    void passwordCard(int v) {
        if (mPlayerData)
            mPlayerData->mPasswordCard = v;
    }
    int doublePasswordCard() const { return mPlayerData ? mPlayerData->mDoublePasswordCard : 0; }
    void doublePasswordCard(int v) {
        if (mPlayerData)
            mPlayerData->mDoublePasswordCard = v;
    }
    int level() const { return mPlayerData ? mPlayerData->mLevel : 0; }
    void level(int v) {
        if (mPlayerData)
            mPlayerData->mLevel = v;
    }
    int exp() const { return mPlayerData ? mPlayerData->mExp : 0; }
    void exp(int v) {
        if (mPlayerData)
            mPlayerData->mExp = v;
    }
    int maxPasswordCard() const;
    int levelUpEXP() const;
    bool isMaxLevel() const;

    std::string bindPhoneNumber;
    bool isGuideCombatFinish = false;
    bool isRenamed = false;

    static void HandleResLogin(const std::shared_ptr<Msg>& msg);
    static void HandleCmdSyncBaseAttrib(const std::shared_ptr<Msg>& msg);
    static void HandleCmdIsRenamed(const std::shared_ptr<Msg>& msg);
    static void HandleCmdOpenGiftBox(const std::shared_ptr<Msg>& msg);
    static void HandleCmdOpenMagicBoxResult(const std::shared_ptr<Msg>& msg);

private:
    static CSRoutine Heartbeat();

    std::string mPlayerAccount;
    std::string mPlayerName;
    std::shared_ptr<PlayerData> mPlayerData;
};
