#pragma once
// What the lockstep needs of the subsystems above it, as interfaces they fill later:
// - the advertising bridge's state, copied into the link-quality statistics at the first clock answer;
// - the local player's controller of the current match (MyGamePlayer derives from LocalGamePlayer): the
//   agent of the game-mode link (online) or the loopback link (offline), and the local player's
//   CombatPlayer in the prediction copy.
#include "foundation/CSRef.h"
#include "net/ConnAgent.h"

#include <functional>
#include <memory>
#include <string>

class CombatPlayer;
class Connection;

struct AdvertisingStatus {
    bool isInit = false;        // either advertising network has been initialised
    bool preloadAdDone = false; // a rewarded video is preloaded
    std::string adProvider;     // "SCAD" or "PLAD"; empty without a bridge
};

class AdvertisingBridge {
public:
    AdvertisingBridge() = delete;
    using Source = std::function<AdvertisingStatus()>;
    // Installs the bridge's reader (empty: none, every value reads as not initialised).
    static void SetSource(Source source);
    static AdvertisingStatus Read();
};

class LocalGamePlayer : public ConnAgent {
public:
    LocalGamePlayer() = default;
    explicit LocalGamePlayer(std::shared_ptr<Connection> conn)
        : ConnAgent(std::move(conn)) {}

    // The current controller of this (main) thread, or null. The slot holds it weakly.
    static CSRef<LocalGamePlayer> instance();
    static void SetInstance(const CSRef<LocalGamePlayer>& player);

    // The local player's CombatPlayer in the prediction copy; null until the presentation made it.
    virtual CSRef<CombatPlayer> preCombatPlayer() const { return {}; }
};
