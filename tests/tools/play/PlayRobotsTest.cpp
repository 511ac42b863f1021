// Robots that join a running online match: the game-mode server merges each one into the frame its
// delay names, counted in ticks from the frame that holds the first player's entry.

#include "combat/match/CCMatchCommands.h"
#include "net/Packet.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"
#include "tools/testpeers/GameModePeer.h"
#include "tools/testpeers/TeamMatchService.h"

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Both members hold positions in the recorded frame list, starting at 0. An entry of -1 means that
// no CCEnter has been recorded yet.
struct Joined {
    int entry = -1;
    std::vector<int> robots;
};

// Walks the recorded frames in order and sorts their commands by dynamic type. The robots
// therefore come out in the order they joined, not the order they were queued.
Joined FramesOf(const testpeers::GameModePeer& peer) {
    Joined joined;
    const auto frames = peer.recordedFrames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const auto& cc : frames[i]->combatCommands) {
            if (std::dynamic_pointer_cast<CCEnter>(cc)) {
                joined.entry = static_cast<int>(i);
            } else if (std::dynamic_pointer_cast<CCAddRobot>(cc)) {
                joined.robots.push_back(static_cast<int>(i));
            }
        }
    }
    return joined;
}

TEST(PlayRobotsTest, RobotsJoinAtTheirTicksAfterTheFirstEntryNotInTheFirstFrames) {
    Msg::ResetRegistry();
    ASSERT_TRUE(Msg::Init());
    testpeers::GameModePeerOptions options;
    options.tickLength = 1ms;
    // At 1 ms a tick, this limit lies about 1000 seconds away, so the match outlasts the 20-second
    // wait below.
    options.tickLimit = 1'000'000;
    testpeers::GameModePeer peer(options);
    peer.SetEntry(PlayerId(1), testpeers::FullEntry("one", CampId::CampA));
    // The longer delay is queued first. The expected order of 5 before 12 thus shows that the
    // delay decides the frame.
    peer.QueueCommandAfterEntry(12, std::make_shared<CCAddRobot>(HeroRobotDifficulty::简单, CampId::None));
    peer.QueueCommandAfterEntry(5, std::make_shared<CCAddRobot>(HeroRobotDifficulty::简单, CampId::None));
    // The player authenticates some ticks after the server started.
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<unsigned short>(peer.port())));
    const auto bytes = WriteStreamFrame(Msgs::ReqGameModeConnectionAuth(1u, PlayerId(1)));
    asio::write(socket, asio::buffer(bytes));
    Joined joined;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    // Polls until both robots are recorded or the deadline passes. A match that never records them
    // fails at the checks below instead of hanging.
    while (joined.robots.size() < 2 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(1ms);
        joined = FramesOf(peer);
    }
    ASSERT_GE(joined.entry, 0);
    // With the entry in frame 30, the robots must be in frames 35 and 42.
    EXPECT_EQ(joined.robots, (std::vector<int>{joined.entry + 5, joined.entry + 12}));
    Msg::ResetRegistry();
}

} // namespace
