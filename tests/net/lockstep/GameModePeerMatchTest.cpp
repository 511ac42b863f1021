// Online matches against the loopback game-mode server over TCP on 127.0.0.1: two headless clients,
// each on a main thread of its own with its own hub, scheduler, match holder and lockstep client,
// authenticate, synchronise their clocks, submit their commands and end a short match in the same
// state; a client that joins late catches up from frame 0; a release that skips an index is refused.

#include "HeadlessPlayer.h"
#include "LockstepTestSupport.h"
#include "app/AppTestSupport.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/MatchStateHash.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/ClientConnection.h"
#include "net/TcpClientLink.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"
#include "tools/testpeers/GameModePeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using lockstep_test::HeadlessPlayer;
using Steady = std::chrono::steady_clock;

// The clients and the replay must all initialise their match with this one seed, or their hashes
// could not be compared.
constexpr int kSeed = 11;
// Serves as both the peer's tick limit and the clients' goal. It exceeds the 200 frames of one
// full release, so a client that joins late needs more than one.
constexpr int kTicks = 240;

std::mutex sMatchLock; // the templates are read while matches are made

// The defaults mean that something did not happen: -1 as the first start differs from a real
// release at 0, and a negative rtt from a measured one.
struct ClientResult {
    bool connected = false;
    int frames = 0;
    std::uint64_t hash = 0;
    bool entered = false;
    int firstReleaseStart = -1;
    int firstReleaseFrames = 0;
    double rtt = -1.0;
    std::vector<std::shared_ptr<Frame>> executed;
};

// One headless client of the peer's match, on the calling thread; `onPass` runs after every pass.
ClientResult PlayOnline(int port, PlayerId id,
                        const std::function<void(HeadlessPlayer&, int pass)>& onPass = {}) {
    ClientResult result;
    // The scheduler belongs to the calling thread, so this comes before the hub and everything
    // else that runs on it.
    CSThreadCoroutine::Init();
    const auto begun = Steady::now();
    double time = 100.0;
    auto pass = [&] {
        // Scheduler time is wall time counted from 100. A first pass 2 ms after the beginning
        // drives at 100.002 with a step of 0.002.
        const double t = 100.0 + std::chrono::duration<double>(Steady::now() - begun).count();
        CSThreadCoroutine::Drive(t, static_cast<float>(t - time));
        time = t;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    auto hub = CSNew<ClientConnection>();
    hub->ConnectTcpGameMode("127.0.0.1", port);
    // Gives up after five seconds. The failure is reported through `connected`, because a gtest
    // ASSERT cannot be used in a function that returns a value.
    while (!(hub->tcpGameModeConnection() && hub->tcpGameModeConnection()->IsConnected()) &&
           Steady::now() - begun < std::chrono::seconds(5)) {
        pass();
    }
    result.connected = hub->tcpGameModeConnection() && hub->tcpGameModeConnection()->IsConnected();
    if (result.connected) {
        CSRef<MyGameMode> holder = CSNew<MyGameMode>();
        CSRef<GameMode> match;
        {
            const std::lock_guard lock(sMatchLock);
            match = GVG::CreateGVGByName("GVGMap01", 1, true);
            holder->SetGameMode(match);
            match->Init(kSeed);
        }
        auto player = CSNew<HeadlessPlayer>(std::shared_ptr<Connection>(hub->tcpGameModeConnection()));
        LocalGamePlayer::SetInstance(player);
        // Registered before the authentication is sent, so that the first release cannot slip by.
        // Later releases leave the result alone, because the recorded start is then no longer
        // negative.
        player->RegisterReceiveMsg(
            MsgNo(MsgNoNS::GameModeNode::CmdReleaseFrames), [&](const std::shared_ptr<Msg>& m) {
                const auto r = std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(m);
                if (r && result.firstReleaseStart < 0) {
                    result.firstReleaseStart = r->startFrameIndex;
                    result.firstReleaseFrames = r->frameList ? r->frameList->frameCount() : 0;
                }
            });
        player->connection()->Send(std::make_shared<Msgs::ReqGameModeConnectionAuth>(1u, id));
        player->Start(match);
        holder->StartDrivePreGameMode();
        int passes = 0;
        // The 20 seconds count from the beginning, connecting included. A client that runs out of
        // time returns fewer than 240 frames, which the tests then report.
        while (match->currentFrameIndex() < kTicks && Steady::now() - begun < std::chrono::seconds(20)) {
            pass();
            if (onPass) {
                onPass(*player, passes);
            }
            ++passes;
        }
        // Everything is read from the match and the player before they are torn down. The executed
        // frames are shared pointers, so they outlive the match.
        result.frames = match->currentFrameIndex();
        result.hash = MatchStateHash(*match);
        result.entered = static_cast<bool>(match->GetGamePlayerById(id));
        // Without a single answered time request the rtt stays -1, which fails the test's check
        // for a value of at least 0.
        result.rtt = player->client->timeSync()->packageAmount > 0 ? player->client->timeSync()->rtt() : -1.0;
        result.executed = match->frameList().frames;
        holder->Destroy();
        player->Destroy();
    }
    hub->Destroy();
    CSThreadCoroutine::StopAllCoroutines();
    return result;
}

// Moves and money now and then, different for each player.
std::function<void(HeadlessPlayer&, int)> Commands(int every) {
    // `every` is captured by value because the returned function outlives this call.
    return [every](HeadlessPlayer& p, int pass) {
        if (pass % every == 0) {
            // The x part runs from -2 to 2. With every = 3, passes 0, 3 and 6 give -2, 1 and -1;
            // with every = 5 it is always -2.
            p.Queue(std::make_shared<CCMove>(Fix64Vector2(Fix64(pass % 5 - 2), Fix64(1)),
                                             Fix64::FromRaw(std::int64_t{1} << 30)));
        }
    };
}

class GameModePeerMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::LoadRepositoryContent();
        // The registry is emptied, filled and bound to the handlers before the peer exists, since
        // the peer exchanges these messages. If a step fails, `peer` stays null, which TearDown
        // tolerates.
        Msg::ResetRegistry();
        ASSERT_TRUE(Msg::Init());
        ASSERT_TRUE(BindLockstepHandlers());
        testpeers::GameModePeerOptions options;
        options.tickLimit = kTicks;
        peer = std::make_unique<testpeers::GameModePeer>(options);
        // These ids must be the ones the clients authenticate with.
        peer->SetEntry(PlayerId(1), lockstep_test::EntryOf("one", CampId::CampA));
        peer->SetEntry(PlayerId(2), lockstep_test::EntryOf("two", CampId::CampB));
    }
    void TearDown() override {
        peer.reset();
        Msg::ResetRegistry();
    }
    // The peer's record replayed into a fresh match of the seed.
    std::uint64_t ReplayHash() const {
        const CSRef<GameMode> replay = GVG::CreateGVGByName("GVGMap01", 1, true);
        replay->Init(kSeed);
        for (const auto& f : peer->recordedFrames()) {
            replay->DriveFrame(f);
        }
        const std::uint64_t h = MatchStateHash(*replay);
        replay->Destroy();
        return h;
    }

    std::unique_ptr<testpeers::GameModePeer> peer;
};

TEST_F(GameModePeerMatchTest, TwoClientsAddingCommandsEndTheMatchInTheSameState) {
    ClientResult one;
    ClientResult two;
    // Player 2 gets a thread of its own while player 1 runs on this one. `two` is written there
    // and may be read only after the join.
    std::thread second([&] { two = PlayOnline(peer->port(), PlayerId(2), Commands(5)); });
    one = PlayOnline(peer->port(), PlayerId(1), Commands(3));
    second.join();
    ASSERT_TRUE(one.connected && two.connected);
    EXPECT_TRUE(peer->WaitFinished(std::chrono::seconds(5)));
    ASSERT_EQ(one.frames, kTicks);
    ASSERT_EQ(two.frames, kTicks);
    EXPECT_TRUE(one.entered && two.entered);
    EXPECT_EQ(one.hash, two.hash);
    // Two clients could agree and still both be wrong, so the peer's record is the third witness.
    EXPECT_EQ(one.hash, ReplayHash());
    EXPECT_GE(one.rtt, 0.0); // the clock was synchronised with the peer
    EXPECT_GT(peer->timeAnswers(), 0);
    int fromOne = 0;
    int fromTwo = 0;
    for (const auto& f : peer->recordedFrames()) {
        for (const auto& cc : f->combatCommands) {
            if (cc->GetCCType() == CombatCommand::CCType::Move) {
                (cc->playerId() == PlayerId(1) ? fromOne : fromTwo) += 1;
            }
        }
    }
    // The bound is low on purpose, as the number of passes, and so of moves, depends on wall time.
    EXPECT_GT(fromOne, 10);
    EXPECT_GT(fromTwo, 10);
}

TEST_F(GameModePeerMatchTest, ALateClientCatchesUpFromFrameZeroAndARunThatSkipsAnIndexIsRefused) {
    ClientResult one;
    ClientResult late;
    std::thread early([&] {
        one = PlayOnline(peer->port(), PlayerId(1), [this](HeadlessPlayer& p, int pass) {
            Commands(4)(p, pass);
            // Passes are counted one by one, so this happens once.
            if (pass == 40) {
                // A run far ahead of the client, carrying a command: were it taken, the client's frames
                // would part from the peer's record.
                auto bogus = std::make_shared<FrameList>();
                auto f = std::make_shared<Frame>();
                f->AddCommand(std::make_shared<CCAddMoney>());
                bogus->AddFrame(f);
                // If the client expects frame 30, this run starts at 80. It must be refused whole,
                // leaving the expected index as it was for the peer's next genuine release.
                peer->SendRelease(PlayerId(1), p.client->expectedFrameIndex() + 50, bogus);
            }
        });
    });
    // The 1 ms wait doubles as the sleep of this loop and ends it if the match finishes early. At
    // 210 recorded frames the backlog is more than one release holds, while 30 ticks, about half a
    // second, remain for joining.
    while (peer->recordedFrameCount() < 210 && !peer->WaitFinished(std::chrono::milliseconds(1))) {
    }
    late = PlayOnline(peer->port(), PlayerId(2), Commands(6));
    early.join();
    ASSERT_TRUE(one.connected && late.connected);
    EXPECT_EQ(late.firstReleaseStart, 0);
    // The backlog of at least 210 frames is cut at 200, so the rest comes in later releases.
    EXPECT_EQ(late.firstReleaseFrames, 200);
    ASSERT_EQ(one.frames, kTicks);
    ASSERT_EQ(late.frames, kTicks);
    EXPECT_TRUE(late.entered);
    EXPECT_EQ(one.hash, late.hash);
    const auto recorded = peer->recordedFrames();
    // The sizes must match before the loop indexes both lists.
    ASSERT_EQ(recorded.size(), one.executed.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        // Had the bogus run been taken, its extra command would show up here as a differing count,
        // with the frame named.
        ASSERT_EQ(one.executed[i]->combatCommands.size(), recorded[i]->combatCommands.size())
            << "frame " << i;
    }
}

} // namespace
