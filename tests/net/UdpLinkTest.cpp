// UDP links against a loopback peer, on 127.0.0.1 and ::1: one envelope per datagram out, several per
// datagram in, a datagram that does not decode, and sends that are dropped.

#include "SocketTestSupport.h"
#include "foundation/LogCapture.h"
#include "net/SocketThreads.h"
#include "net/messages/AccountMsgs.h"
#include "tools/testpeers/LoopbackPeers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testpeers::Envelope;
using testpeers::UdpPeer;

// Every test runs once per address literal in the instantiation at the end. The parameter gives
// both the peer's address and the link's endpoints, so the two ends stay in one address family.
class UdpLinkTest : public SocketTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The parse result is dereferenced unchecked, so the parameter must be a numeric address. Port
    // 0 leaves the choice of the local port to the system.
    IPEndPoint Loopback(int port) const { return *IPEndPoint::Parse(GetParam(), port); }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST_P(UdpLinkTest, DatagramsBothWays) {
    UdpPeer peer(GetParam());
    CollectNotices();
    hub->ConnectUdp(Loopback(0), Loopback(peer.port()));
    ASSERT_TRUE(PassUntilEvent("udp connected"));

    hub->udpConnection()->Send(Notice("one"));
    hub->udpConnection()->Send(std::make_shared<Msgs::ReqHeartbeat>());
    const auto first = peer.Receive();
    const auto second = peer.Receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, Envelope(Msgs::CmdSystemNotice("one"))); // the envelope alone, no frame
    // The message number sits in the third and fourth bytes, low byte first: 0x02 0x00 is 2.
    EXPECT_EQ(*second, (Bytes{0x01, 0x00, 0x02, 0x00, 0x00}));

    // Three envelopes in one datagram: three messages, in order, each naming the link.
    peer.Reply(Concat({Envelope(Msgs::CmdSystemNotice("a")), Envelope(Msgs::CmdSystemNotice("b")),
                       Envelope(Msgs::CmdSystemNotice("c"))}));
    ASSERT_TRUE(PassUntil([&] { return notices.size() == 3; }));
    EXPECT_EQ(notices, (std::vector<std::string>{"a", "b", "c"}));
    for (const auto& link : noticeLinks) {
        EXPECT_EQ(link.get(), hub->udpConnection().get());
    }
}

TEST_P(UdpLinkTest, ADatagramThatDoesNotDecodeDeliversNothingAndDestroysTheLink) {
    UdpPeer peer(GetParam());
    CollectNotices();
    hub->ConnectUdp(Loopback(0), Loopback(peer.port()));
    ASSERT_TRUE(PassUntilEvent("udp connected"));
    hub->udpConnection()->Send(Notice("hello")); // so that the peer knows where to answer
    ASSERT_TRUE(peer.Receive());

    LogCapture log;
    // The first envelope is valid, yet it must not be delivered: one bad envelope voids the whole
    // datagram. In the second, 0x16 0x27 read low byte first is 0x2716, the 10006 that the log
    // line names.
    peer.Reply(Concat({Envelope(Msgs::CmdSystemNotice("a")), Bytes{0x01, 0x00, 0x16, 0x27, 0x00}}));
    // Waiting for the disconnect first gives the check for no notices its meaning, since by then
    // the datagram has been handled.
    ASSERT_TRUE(PassUntilEvent("udp disconnected"));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "错误的消息No, 10006!"), 1);
    EXPECT_FALSE(hub->udpConnection().get()->IsConnected());
}

TEST_P(UdpLinkTest, SendsBeforeStartOrAfterFinishAreDropped) {
    UdpPeer peer(GetParam());
    // This link runs on its own threads without the hub, so the test itself must start it, destroy
    // it and then stop the threads.
    auto threads = std::make_shared<SocketThreads>(1);
    auto link = std::make_shared<UdpConnection>(threads, Loopback(peer.port()));
    LogCapture log;
    link->Send(Notice("early"));
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "未连接！"), 1);
    link->Start();
    link->Send(Notice("started"));
    // The first datagram to arrive is "started", which shows that "early" was dropped and not held
    // back until the start.
    const auto datagram = peer.Receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(*datagram, Envelope(Msgs::CmdSystemNotice("started")));
    link->Destroy();
    EXPECT_FALSE(link->IsConnected());
    threads->Stop();

    hub->ConnectUdp(Loopback(0), Loopback(peer.port()));
    hub->udpConnection()->Finish();
    EXPECT_FALSE(hub->udpConnection()->IsConnected());
    hub->udpConnection()->Send(Notice("finished"));
    // The same capture has been open since the first half, so the count is the early send plus
    // this one.
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "未连接！"), 2);
}

TEST_P(UdpLinkTest, AProbeLinkBindsToTheAnyAddressOfItsRemotesFamily) {
    UdpPeer peer(GetParam());
    auto threads = std::make_shared<SocketThreads>(1);
    auto link = std::make_shared<UdpConnection>(threads, Loopback(peer.port()));
    // The link is never started here; its local endpoint must be known before that.
    const auto local = link->GetLocalEndPoint();
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->address.is_unspecified());
    EXPECT_EQ(local->isV6(), Loopback(peer.port()).isV6());
    EXPECT_NE(local->port, 0);
    link->Destroy();
    threads->Stop();
}

INSTANTIATE_TEST_SUITE_P(Loopback, UdpLinkTest, ::testing::Values("127.0.0.1", "::1"), [](const auto& param) {
    // Test names may hold only letters, digits and underscores, so the address itself cannot
    // serve. Of the two values only "::1" begins with a colon.
    return std::string(param.param[0] == ':' ? "IPv6" : "IPv4");
});

} // namespace
