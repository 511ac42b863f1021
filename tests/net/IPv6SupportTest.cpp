// The address mapping: reading "MapDomainName", the choice among the lookup's results, a failed lookup,
// and a direct connect that goes through it. Every address is a loopback one (the lookups are scripted),
// so even a mapping that went wrong could reach nothing but this machine.

#include "net/IPv6Support.h"

#include "SocketTestSupport.h"
#include "foundation/Config.h"
#include "foundation/LogCapture.h"
#include "tools/testpeers/LoopbackPeers.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Addresses = std::vector<asio::ip::address>;

// Fixture with a scripted name service: tests fill zone, load pairs with Map or Init, and read the
// outcome through Conv. The mapping and the resolver are static state of IPv6Support, so what one
// test sets would reach the next if TearDown did not replace both.
class IPv6SupportTest : public SocketTest {
protected:
    void SetUp() override {
        SocketTest::SetUp();
        // The lambda reads zone when a lookup happens, not now, so a test may fill it after SetUp.
        // A name missing from zone throws, which plays the failed lookup.
        IPv6Support::SetResolver([this](const std::string& domain) {
            const auto found = zone.find(domain);
            if (found == zone.end()) {
                throw std::runtime_error("no such host: " + domain);
            }
            return found->second;
        });
    }
    void TearDown() override {
        IPv6Support::Init(Config());
        // The resolver captures this fixture, so it must be taken out before the fixture and its
        // zone are destroyed.
        IPv6Support::SetResolver(nullptr);
        SocketTest::TearDown();
    }
    static void Map(const std::string& value) {
        Config config;
        config.Add("MapDomainName", value);
        IPv6Support::Init(config);
    }
    static IPEndPoint Conv(const std::string& ip, int port = 9000) {
        // The parsed result is dereferenced unchecked, so ip must be a literal address, never a
        // host name.
        return IPv6Support::TryConvToIPv6(*IPEndPoint::Parse(ip, port));
    }
    static asio::ip::address A(const char* text) { return asio::ip::make_address(text); }

    std::map<std::string, Addresses> zone;
};

TEST_F(IPv6SupportTest, UnmappedAddressesStayAsTheyAre) {
    IPv6Support::Init(Config());
    EXPECT_EQ(Conv("127.10.0.7", 9001), *IPEndPoint::Parse("127.10.0.7", 9001));
    EXPECT_EQ(Conv("::1", 80), *IPEndPoint::Parse("::1", 80));
}

TEST_F(IPv6SupportTest, AMappedAddressPrefersIPv4AndOtherwiseTakesTheLastResult) {
    // The two mixed names hold the same kinds of address in opposite order, so neither "take the
    // first" nor "take the last" passes both. With two IPv6 results and no IPv4, the second, ::2,
    // is expected.
    zone["v6-then-v4.test"] = {A("64:ff9b::a00:7"), A("127.10.0.8")};
    zone["v4-then-v6.test"] = {A("127.10.0.9"), A("64:ff9b::a00:9")};
    zone["only-v6.test"] = {A("64:ff9b::1"), A("64:ff9b::2")};
    Map("127.1.1.1|v6-then-v4.test|127.2.2.2|v4-then-v6.test|127.3.3.3|only-v6.test");
    EXPECT_EQ(Conv("127.1.1.1", 7).address, A("127.10.0.8"));
    EXPECT_EQ(Conv("127.1.1.1", 7).port, 7);
    EXPECT_EQ(Conv("127.2.2.2").address, A("127.10.0.9"));
    EXPECT_EQ(Conv("127.3.3.3").address, A("64:ff9b::2"));
    // An address outside the map comes back as it went in, even while other pairs are loaded.
    EXPECT_EQ(Conv("127.4.4.4").address, A("127.4.4.4"));
}

TEST_F(IPv6SupportTest, AFailedLookupFallsBackToTheAddressAndIsLogged) {
    // The name is not in zone, so the resolver throws; the conversion must absorb that and hand
    // back 127.1.1.1.
    Map("127.1.1.1|nowhere.test");
    LogCapture log;
    EXPECT_EQ(Conv("127.1.1.1").address, A("127.1.1.1"));
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "no such host: nowhere.test"), 1);
}

TEST_F(IPv6SupportTest, ConfigurationErrorsStopTheReadingAndKeepThePairsBefore) {
    zone["one.test"] = {A("127.10.0.1")};
    zone["two.test"] = {A("127.10.0.2")};
    Config odd;
    // Three parts make one whole pair and an address without a name. Init throws at the leftover,
    // after the first pair has been stored.
    odd.Add("MapDomainName", std::string("127.1.1.1|one.test|127.2.2.2"));
    EXPECT_THROW(IPv6Support::Init(odd), std::invalid_argument);
    EXPECT_EQ(Conv("127.1.1.1").address, A("127.10.0.1"));

    Config twice;
    twice.Add("MapDomainName", std::string("127.1.1.1|one.test|127.1.1.1|two.test"));
    EXPECT_THROW(IPv6Support::Init(twice), std::invalid_argument);
    EXPECT_EQ(Conv("127.1.1.1").address, A("127.10.0.1"));

    // A second Init with an empty value empties the map.
    Map("");
    EXPECT_EQ(Conv("127.1.1.1").address, A("127.1.1.1"));
}

TEST_F(IPv6SupportTest, ADirectConnectGoesThroughTheMapping) {
    testpeers::TcpPeer peer("127.0.0.1");
    zone["server.test"] = {A("127.0.0.1")};
    Map("127.0.2.1|server.test");
    LogCapture log;
    hub->ConnectTcp("127.0.2.1", peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(PassUntilEvent("tcp connected"));
    // The log names the destination as given, before mapping.
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "成功连接服务器 127.0.2.1:" + std::to_string(peer.port())), 1);
}

} // namespace
