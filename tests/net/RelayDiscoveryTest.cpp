// Relay discovery: the relay list, the score of a probe series, the choice with its rotation, the
// state text, and the probe series against loopback test relays.

#include "RelayTestSupport.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/LogCapture.h"
#include "net/DelegateAgent.h"
#include "net/NetworkUtil.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Agent = NetworkDelegateExplorer::DelegateAgent;
using platform::DateTime;
using platform::TimeSpan;

const DateTime kT0(638'000'000'000'000'000, platform::DateTimeKind::Utc);

// A series of `count` probes each answered after `ms` milliseconds (nothing for a lost probe).
std::vector<Agent::ProbeRecord> Series(int count, std::optional<double> ms) {
    std::vector<Agent::ProbeRecord> records;
    for (int i = 0; i < count; ++i) {
        const DateTime sent = kT0.Add(TimeSpan::FromSeconds(i));
        records.push_back(
            {sent, ms ? std::optional<DateTime>(sent.Add(TimeSpan::FromMilliseconds(*ms))) : std::nullopt});
    }
    return records;
}

TEST(DelegateAgentScore, EachProbeCountsByItsWholeLatency) {
    struct Case {
        std::optional<double> ms;
        double perProbe;
    };
    const Case cases[] = {{0, 0.0},   {70, 0.0},   {71, 0.3},   {100, 0.3},         {101, 0.5},
                          {200, 0.5}, {201, 0.7},  {300, 0.7},  {301, 0.9},         {400, 0.9},
                          {401, 1.0}, {1200, 1.0}, {1050, 1.0}, {std::nullopt, 1.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Agent::Score(Series(1, c.ms)), c.perProbe) << (c.ms ? *c.ms : -1.0);
    }
}

TEST(DelegateAgentScore, SeriesScoresAddUp) {
    EXPECT_DOUBLE_EQ(Agent::Score(Series(30, 10)), 0.0);
    EXPECT_DOUBLE_EQ(Agent::Score(Series(30, std::nullopt)), 30.0);
    auto mixed = Series(21, 10);
    const auto lost = Series(9, std::nullopt);
    mixed.insert(mixed.end(), lost.begin(), lost.end());
    EXPECT_DOUBLE_EQ(Agent::Score(mixed), 9.0);
    EXPECT_DOUBLE_EQ(Agent::Score({}), 0.0);
}

TEST_F(RelayTest, DelegateListGivesOneRelayPerCompleteEntry) {
    struct Case {
        const char* value;
        std::vector<std::string> ips;
    };
    const Case cases[] = {
        {"127.0.0.1:7000:7001,127.0.0.2:7002:7003", {"127.0.0.1", "127.0.0.2"}},
        {"127.0.0.1:7000:7001 127.0.0.3:7004:7005,  127.0.0.2:1:2", {"127.0.0.1", "127.0.0.3", "127.0.0.2"}},
        {"127.0.0.1:7000", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        NetworkDelegateExplorer::UpdateDelegateList(ServerConfig(c.value));
        std::vector<std::string> ips;
        for (const auto& agent : NetworkDelegateExplorer::rawDelegateAgents()) {
            ips.push_back(agent->ip());
        }
        EXPECT_EQ(ips, c.ips) << c.value;
    }
    NetworkDelegateExplorer::UpdateDelegateList(ServerConfig("127.0.0.1:7000:7001"));
    const auto agent = NetworkDelegateExplorer::rawDelegateAgents().at(0);
    EXPECT_EQ(agent->authPort(), 7000);
    EXPECT_EQ(agent->pingPort(), 7001);
}

TEST_F(RelayTest, AListLongerThanTheBoundIsCutWithAWarning) {
    std::string list;
    for (int i = 0; i < 40; ++i) {
        list += "127.0.0.1:" + std::to_string(7000 + i) + ":" + std::to_string(8000 + i) + ",";
    }
    LogCapture log;
    NetworkDelegateExplorer::UpdateDelegateList(ServerConfig(list));
    const auto agents = NetworkDelegateExplorer::rawDelegateAgents();
    ASSERT_EQ(agents.size(), NetworkDelegateExplorer::kMaxRelays);
    EXPECT_EQ(agents.back()->authPort(), 7000 + static_cast<int>(NetworkDelegateExplorer::kMaxRelays) - 1);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "DelegateList: more than 32 relays, the rest are ignored"), 1);

    // A list of exactly the bound is taken whole, without a line.
    LogCapture quiet;
    std::vector<NetworkDelegateExplorer::RelayEntry> entries;
    NetworkDelegateExplorer::ParseDelegateList(list.substr(0, list.find("127.0.0.1:7032")), entries);
    EXPECT_EQ(entries.size(), NetworkDelegateExplorer::kMaxRelays);
    EXPECT_EQ(quiet.Count(Util::LogLevel::警告), 0);
}

TEST_F(RelayTest, NonNumericRelayStopsTheListAtThatEntry) {
    EXPECT_THROW(NetworkDelegateExplorer::UpdateDelegateList(
                     ServerConfig("127.0.0.1:1:2,relay.example:3:4,127.0.0.2:5:6")),
                 std::invalid_argument);
    ASSERT_EQ(NetworkDelegateExplorer::rawDelegateAgents().size(), 1u);
    EXPECT_EQ(NetworkDelegateExplorer::rawDelegateAgents()[0]->ip(), "127.0.0.1");
}

TEST_F(RelayTest, MainServerDestinationAndItsDefaults) {
    Config config;
    NetworkDelegateExplorer::UpdateTcpDelegateDst(config);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegateDst(),
              IPEndPoint::Parse(NetworkUtil::GetLocalIP(), 9000));

    config.Add("GsIp", std::string("127.0.0.5"));
    config.Add("GsPort", std::string("9100"));
    NetworkDelegateExplorer::UpdateTcpDelegateDst(config);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegateDst(), IPEndPoint::Parse("127.0.0.5", 9100));

    config.Add("GsIp", std::string("127.0.0.6"));
    config.Add("GsPort", std::string("90x"));
    EXPECT_THROW(NetworkDelegateExplorer::UpdateTcpDelegateDst(config), std::invalid_argument);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegateDst()->address.to_string(), "127.0.0.6");
}

// The addresses here are data only: the choice is a pure function of its inputs and nothing connects
// to any of them.
TEST(NetworkUtil, LocalAddressIsTheFirstOnTheGatewaysSubnet) {
    using Bytes = std::array<std::uint8_t, 4>;
    struct Case {
        std::optional<Bytes> gateway;
        std::vector<Bytes> host;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, {{192, 168, 1, 20}}, "127.0.0.1"},
        {Bytes{192, 168, 1, 1}, {{10, 0, 0, 5}, {192, 168, 1, 20}, {192, 168, 1, 30}}, "192.168.1.20"},
        {Bytes{192, 168, 1, 1}, {{192, 168, 2, 20}}, "127.0.0.1"},
        {Bytes{192, 168, 1, 1}, {}, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkUtil::PickLocalIP(c.gateway, c.host), c.expected);
    }
}

TEST_F(RelayTest, ProbeSeriesRanksTheFasterRelayFirst) {
    TestRelay slow({.echoDelay = std::chrono::milliseconds(120)});
    TestRelay fast({});
    NetworkDelegateExplorer::Init(ServerConfig(Entry(slow) + "," + Entry(fast)));
    // Frames about 16 ms apart, as a rendered frame would be, so the slow relay's echoes arrive during
    // the series.
    ASSERT_TRUE(PassUntil([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return NetworkDelegateExplorer::rawDelegateAgents().empty();
    }));
    const auto ranked = NetworkDelegateExplorer::delegateAgents();
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0]->pingPort(), fast.pingPort());
    EXPECT_EQ(ranked[0]->order(), Agent::MaxOrder);
    EXPECT_DOUBLE_EQ(ranked[0]->GetMagicValue(), 0.0);
    EXPECT_GT(ranked[1]->GetMagicValue(), 0.0);
    EXPECT_TRUE(PassUntil([&fast] { return fast.echoes() == Agent::MaxOrder; }));
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegateStates().substr(0, 5), "0->12");
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegate(), IPEndPoint::Parse("127.0.0.1", fast.authPort()));
}

TEST_F(RelayTest, AcceptableRelaysRotateAndUnanswersAreNeverChosen) {
    // The series are fed by hand on a clock that stands still, so the test decides the ranking: relay a
    // answers every probe, b all but one, and the third relay none. The probes of a and b go to ports
    // that are bound and never read, so nothing but the test answers them.
    mProbing->Destroy();
    const platform::ScopedClock still(std::make_shared<platform::ManualClock>(kT0.Ticks()));
    asio::io_context context;
    const asio::ip::udp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
    asio::ip::udp::socket a(context, loopback);
    asio::ip::udp::socket b(context, loopback);
    // A relay whose ping port has nobody behind it: its probe link breaks at the first refusal, and
    // the series must still end, with the lost probes counted.
    asio::ip::udp::socket closed(context, loopback);
    const auto closedPort = closed.local_endpoint().port();
    closed.close();
    NetworkDelegateExplorer::Init(ServerConfig("127.0.0.1:1:" + std::to_string(closedPort) +
                                               ",127.0.0.1:2:" + std::to_string(a.local_endpoint().port()) +
                                               ",127.0.0.1:3:" + std::to_string(b.local_endpoint().port())));
    const auto agents = NetworkDelegateExplorer::rawDelegateAgents();
    ASSERT_EQ(agents.size(), 3u);
    for (const auto& agent : agents) {
        ASSERT_TRUE(PassUntil([&agent] {
            agent->QueryQos();
            return agent->order() == Agent::MaxOrder;
        }));
    }
    for (int order = 0; order < Agent::MaxOrder; ++order) {
        agents[1]->OnReceiveMsg(std::make_shared<Msgs::ReqNetworkDelegateState>(order, 0));
        if (order > 0) {
            agents[2]->OnReceiveMsg(std::make_shared<Msgs::ReqNetworkDelegateState>(order, 0));
        }
    }
    NetworkDelegateExplorer::ProbePass();
    const auto ranked = NetworkDelegateExplorer::delegateAgents();
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked[0]->authPort(), 2);
    EXPECT_DOUBLE_EQ(ranked[0]->GetMagicValue(), 0.0);
    EXPECT_DOUBLE_EQ(ranked[1]->GetMagicValue(), 1.0);
    EXPECT_DOUBLE_EQ(ranked[2]->GetMagicValue(), 30.0);

    const auto endA = IPEndPoint::Parse("127.0.0.1", 2);
    const auto endB = IPEndPoint::Parse("127.0.0.1", 3);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegate(), endA);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegate(), endB);
    EXPECT_EQ(NetworkDelegateExplorer::GetUdpDelegate(), endA);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegate(), endB);
}

TEST_F(RelayTest, NoAcceptableRelayMeansNoChoice) {
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegate(), std::nullopt);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegateStates(), "");
    TestRelay mute({.echoDelay = std::chrono::seconds(5)});
    NetworkDelegateExplorer::Init(ServerConfig(Entry(mute)));
    RankRelays();
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegate(), std::nullopt);
    EXPECT_EQ(NetworkDelegateExplorer::GetUdpDelegate(), std::nullopt);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegateStates(),
              "30->127.0.0.1:" + std::to_string(mute.authPort()));
}

TEST_F(RelayTest, EchoOutsideTheSentSlotsChangesNothing) {
    // The probes go to a port that is bound and never read: no echo and no refusal can reach the
    // series while the test feeds it by hand.
    asio::io_context context;
    asio::ip::udp::socket silent(context, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    NetworkDelegateExplorer::UpdateDelegateList(
        ServerConfig("127.0.0.1:1:" + std::to_string(silent.local_endpoint().port())));
    const auto agent = NetworkDelegateExplorer::rawDelegateAgents().at(0);
    agent->QueryQos();
    agent->QueryQos();
    for (const int order : {-1, 2, 30, 31}) {
        agent->OnReceiveMsg(std::make_shared<Msgs::ReqNetworkDelegateState>(order, 0));
    }
    EXPECT_DOUBLE_EQ(agent->GetMagicValue(), 2.0);
    agent->OnReceiveMsg(std::make_shared<Msgs::ReqNetworkDelegateState>(1, 0));
    EXPECT_DOUBLE_EQ(agent->GetMagicValue(), 1.0);
    LogCapture log;
    agent->OnReceiveMsg(std::make_shared<Msgs::ResNetworkDelegate>("127.0.0.1", 1));
    EXPECT_EQ(log.Count(Util::LogLevel::错误), 1);
}

TEST_F(RelayTest, FailedRefreshKeepsTheRelaysAndTheDestination) {
    TestRelay relay({});
    Config config = ServerConfig(Entry(relay));
    config.Add("GsIp", std::string("127.0.0.9"));
    config.Add("GsPort", std::string("9200"));
    NetworkDelegateExplorer::Init(config);
    RankRelays();
    ASSERT_EQ(NetworkDelegateExplorer::delegateAgents().size(), 1u);

    // The refresh waits 300 s of frame time; without configuration URLs the download fails at once and
    // hands over an empty table.
    LogCapture log;
    mTime += 301.0;
    CSThreadCoroutine::Drive(mTime, 301.0f);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "could not be refreshed"), 1);
    EXPECT_EQ(NetworkDelegateExplorer::delegateAgents().size(), 1u);
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegate(), IPEndPoint::Parse("127.0.0.1", relay.authPort()));
    EXPECT_EQ(NetworkDelegateExplorer::GetTcpDelegateDst(), IPEndPoint::Parse("127.0.0.9", 9200));
    // And it tries again later.
    mTime += 301.0;
    CSThreadCoroutine::Drive(mTime, 301.0f);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "could not be refreshed"), 2);
}

} // namespace
