#pragma once

// PlayServer: the servers a player plays against on this machine, in one object, on loopback
// addresses only: the server configuration over HTTP (this client's version, the switches set for a
// desktop, the main server's address), the main server with the player's account (sign-in, the
// tutorial's finish, unlocks, level-ups, the diamond exchange and whatever else the account answers),
// and team matches on game-mode servers it starts, one per match, the free places taken by robots.
//
// The player's state lives in a file of the server's own (PlayState), saved whenever it changes and
// when the server stops; never in the client's data folder.
//
// Rules of the economy (kept simple on purpose):
// - a new player starts with the table's initial items (PlayerData/PackageInitItem.csv), 2000 game
//   currency, 200 diamonds and the box sequence's first reward box;
// - a win puts the sequence's next box into a free slot (the slots open by level), queued behind the
//   boxes there (one unlocks at a time); opening one gives the middle of its prize ranges and its
//   fragments shared among its pool's first blue kinds;
// - the tutorial's finish gives its experience once and sets the tutorial's flag;
// - a team match's result is the server's own: it replays the frames the match's server released (the
//   client's report only says the match is over), gives the rules' experience for a win or for a loss
//   or draw, turned into levels by the experience table, and the record's password cards up to the
//   level's cap;
// - the codes a player types (a phone binding's, a device link's) are printed on its console;
// - a new player has a welcome mail with a small reward, a phone binding's reward comes as a mail
//   (PlayMailbox.h); the daily tasks count each decided match and start over at local midnight
//   (PlayDailyTasks.h); the daily lists of the stores end at local midnight (PlayStores.h); a reward
//   box bought in the store or claimed by the task points opens at once;
// - robots join an online match at the offline match's pace, in ticks after the player's entry.

#include "tools/testpeers/MainServerPeer.h"
#include "tools/testpeers/MainServerPlayer.h"
#include "tools/testpeers/TeamMatchService.h"
#include "tools/testpeers/play/PlayState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testpeers {

class PlayDailyTasks;
class PlayStores;

struct PlayServerOptions {
    std::string address = "127.0.0.1";
    // Where the state is kept; empty: in memory only.
    std::filesystem::path stateFile;
    // The client's version ("Version.txt"), which the configuration names.
    std::string version = "1.0.0";
    // Robots of a match beside the player (the rules' place count less one when negative).
    int robots = -1;
    // The game-mode server's pace: its tick length divided by this (1: real time), so that a scripted
    // client plays a whole match in a fraction of its length.
    int pace = 1;
    // Where the server's own lines go (codes it prints, refusals, saves).
    std::function<void(const std::string&)> console;
};

class PlayServer {
public:
    // Starts the servers; empty, with `error` set, when the state does not read or a port cannot be
    // bound. The game's tables must be loaded (Resource::Init) first.
    static std::unique_ptr<PlayServer> Start(PlayServerOptions options, std::string& error);
    ~PlayServer();
    PlayServer(const PlayServer&) = delete;
    PlayServer& operator=(const PlayServer&) = delete;

    // The address a client reads its server configuration from.
    std::string configUrl() const;
    int mainServerPort() const { return mMain.port(); }
    // The state as it stands (a copy).
    PlayState state() const;
    // Writes the state to its file when it changed since the last save.
    void SaveIfChanged();

private:
    explicit PlayServer(PlayServerOptions options, PlayState state);
    bool StartHttp(std::string& error);
    void ServeAccount();
    std::string ConfigJson() const;
    std::shared_ptr<CCEnter> EntryOf(int n);
    // Decides the result and moves the account; answers the balances to send before the record.
    std::vector<std::shared_ptr<Msg>> CompleteResult(Msgs::GVGResult& result, const TeamMatch& match);
    // The player's record of `match` from replaying the frames its server released; null when the
    // replay reaches no result.
    std::shared_ptr<Msgs::GVGResult> ReplayResult(const TeamMatch& match, const std::string& name) const;
    // Gives the account that row, with what each box gives when opened.
    void SetBoxes(const std::vector<std::pair<int, int>>& row);
    // Adds experience, turning it into levels by the table.
    void AddExp(int exp);
    void Print(const std::string& line) const;

    PlayServerOptions mOptions;
    mutable std::mutex mMutex; // the state's profile, taken from the peers' threads
    PlayState mState;
    std::string mSaved; // the state's text at the last save
    MainServerPeer mMain;
    std::optional<MainServerPlayer> mPlayer;
    std::optional<TeamMatchService> mMatches;
    std::unique_ptr<PlayDailyTasks> mTasks; // the day's tasks, the mailbox and the stores' lists:
    std::unique_ptr<PlayStores> mStores;    // PlayDailyTasks.h, PlayMailbox.h, PlayStores.h
    std::unique_ptr<httplib::Server> mHttp;
    int mHttpPort = 0;
    std::thread mHttpThread;
};

} // namespace testpeers
