// The echo peer of the benchmarks: it goes away cleanly whether or not a client ever connected, and a
// connected client gets its bytes back unchanged.

#include "tools/testpeers/LoopbackPeers.h"

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(EchoPeerTest, GoesAwayCleanlyWhenNoClientEverConnected) {
    for (const char* address : {"127.0.0.1", "::1"}) {
        testpeers::TcpEchoPeer peer(address);
        EXPECT_GT(peer.port(), 0) << address;
    } // the destructor stops the peer's thread while it still waits for a client
}

TEST(EchoPeerTest, SendsBackEveryByteAndGoesAwayWhileTheClientIsStillConnected) {
    testpeers::TcpEchoPeer peer;
    asio::io_context context;
    asio::ip::tcp::socket client(context);
    client.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<asio::ip::port_type>(peer.port())));
    std::vector<std::uint8_t> sent(20000);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<std::uint8_t>(i * 7);
    }
    asio::write(client, asio::buffer(sent));
    client.non_blocking(true);
    std::vector<std::uint8_t> received;
    std::uint8_t piece[4096];
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.size() < sent.size() && std::chrono::steady_clock::now() < giveUp) {
        asio::error_code error;
        const std::size_t n = client.read_some(asio::buffer(piece), error);
        if (error == asio::error::would_block) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_FALSE(error) << error.message();
        received.insert(received.end(), piece, piece + n);
    }
    EXPECT_EQ(received, sent);
}

} // namespace
