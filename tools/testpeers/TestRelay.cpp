/*
 * Runs a TCP relay and a UDP echo on one io_context thread. The constructor binds both sockets,
 * queues the first accept and the first receive, and then starts that thread. Each accepted
 * connection becomes a Session that reads one length-prefixed request, checks its digest and
 * answers as the configured behaviour says; a joined session then copies bytes both ways through
 * two Pump loops. A Session has no owner but the shared_ptr held by its pending handlers, so it
 * ends when the last of them finishes. Handlers run one at a time on the relay's thread, so
 * sessions take no locks, while the counters are atomic for readers on other threads.
 */
#include "tools/testpeers/TestRelay.h"

#include "foundation/Util.h"
#include "net/Packet.h"
#include "net/messages/MatchMsgs.h"

#include <array>
#include <asio/buffer.hpp>
#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <cstring>
#include <vector>

namespace {

// Expects 0 to 99: 7 gives "07" and 12 gives "12", while 100 would put a character that is no
// digit in front.
std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// The relay's own check: the digest of its pattern with {0} the relay type, {1} the destination
// address, {2} its port and {3} the request's date as yyyyMMddHHmmss.
std::string ExpectedMagicValue(const std::string& pattern, const Msgs::ReqNetworkDelegate& request) {
    const platform::DateTime& utc = request.currentDate;
    // The array index is the placeholder number, so the order here is part of the digest. A
    // request without a destination address contributes an empty text.
    const std::string values[] = {std::to_string(static_cast<int>(request.delegateType)),
                                  request.dstIp.value_or(""), std::to_string(request.dstPort),
                                  std::to_string(utc.Year()) + TwoDigits(utc.Month()) + TwoDigits(utc.Day()) +
                                      TwoDigits(utc.Hour()) + TwoDigits(utc.Minute()) +
                                      TwoDigits(utc.Second())};
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The bound on i + 2 keeps both look-ahead reads inside the pattern. A brace that does not
        // open {0} to {3} is copied as ordinary text.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '3') {
            text += values[pattern[i + 1] - '0'];
            // Together with the loop's own ++i this passes the three characters of the
            // placeholder: from "{0}|{1}" at i = 0, the next character looked at is the '|' at
            // index 3.
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return Util::MD5EncodePassword(text);
}

std::vector<std::uint8_t> FrameOf(const Msg& msg) {
    return WriteStreamFrame(msg);
}

} // namespace

// One client connection from its request to its close. Every asynchronous step captures a
// shared_ptr to the session, which keeps the sockets and buffers below alive until its handler has
// run.
struct TestRelay::Session : std::enable_shared_from_this<Session> {
    Session(TestRelay& relay_, asio::ip::tcp::socket client_)
        : relay(relay_)
        , client(std::move(client_))
        , destination(relay_.mContext) {}

    TestRelay& relay;
    asio::ip::tcp::socket client;
    asio::ip::tcp::socket destination;
    // Receives the length prefix, and later serves WaitForClose as a scratch buffer once the
    // prefix has been parsed.
    std::array<std::uint8_t, 4> header{};
    std::vector<std::uint8_t> body;
    std::vector<std::uint8_t> reply;

    // The error_code overloads do not throw, so a second call, for instance from the other Pump
    // loop, does no harm. Closing cancels the operations still pending on both sockets; their
    // handlers then see an error and drop their hold on the session.
    void Close() {
        asio::error_code ignored;
        client.close(ignored);
        destination.close(ignored);
    }

    void ReadRequest() {
        auto self = shared_from_this();
        asio::async_read(client, asio::buffer(header), [self](const asio::error_code& error, std::size_t) {
            if (error) {
                self->Close();
                return;
            }
            std::int32_t length = 0;
            std::memcpy(&length, self->header.data(), sizeof(length));
            // The length counts its own four bytes: 4 means an empty body and 65536 a body of
            // 65532 bytes. A smaller value would turn negative in the subtraction below and become
            // a huge size in the cast.
            if (length < 4 || length > 65536) {
                self->Close();
                return;
            }
            self->body.resize(static_cast<std::size_t>(length - 4));
            asio::async_read(self->client, asio::buffer(self->body),
                             [self](const asio::error_code& bodyError, std::size_t) {
                                 if (bodyError) {
                                     self->Close();
                                     return;
                                 }
                                 self->OnRequest();
                             });
        });
    }

    void OnRequest() {
        // Counted before the body is decoded, so a body that yields no valid request counts as
        // well.
        ++relay.mRequests;
        const auto request = std::dynamic_pointer_cast<Msgs::ReqNetworkDelegate>(
            Packet::UnpackDataToMsg(nullptr, std::span<const std::uint8_t>(body)));
        // The null test comes first because the cast yields null for any other message type; such
        // a request simply does not pass.
        const bool passes =
            request && request->magicValue == ExpectedMagicValue(relay.mOptions.magicPattern, *request);
        // Counted before the behaviour is looked at, so a relay told to reject or stay silent
        // still reports that the client's digest was right.
        if (passes) {
            ++relay.mAuthenticated;
        }
        switch (relay.mOptions.behaviour) {
        case Behaviour::Accept:
            if (passes && request->delegateType == NetworkDelegateType::UDP) {
                // A UDP relay names the end point that forwards the client's datagrams: its ping port.
                AnswerFrame(Msgs::ResNetworkDelegate("127.0.0.1", relay.mPingPort));
            } else if (passes) {
                Join(*request);
            } else {
                Answer(FrameOf(*Msgs::ResNetworkDelegate::Reject()), false);
            }
            return;
        case Behaviour::Reject:
            Answer(FrameOf(*Msgs::ResNetworkDelegate::Reject()), false);
            return;
        case Behaviour::CloseWithoutAnswer:
            Close();
            return;
        case Behaviour::OversizeReply: {
            Msgs::ResNetworkDelegate big(std::string(4000, 'x'), relay.mAuthPort);
            Answer(FrameOf(big), false);
            return;
        }
        case Behaviour::Silent:
            // Keep the connection open without a word until the client gives up.
            WaitForClose();
            return;
        case Behaviour::TwoFrames: {
            std::vector<std::uint8_t> both = FrameOf(*Msgs::ResNetworkDelegate::Reject());
            const std::vector<std::uint8_t> second =
                FrameOf(Msgs::ResNetworkDelegate("127.0.0.1", relay.mAuthPort));
            // Both frames go into one buffer and one write, so the client may receive the second
            // frame in the same read as the first.
            both.insert(both.end(), second.begin(), second.end());
            Answer(std::move(both), false);
            return;
        }
        }
    }

    void AnswerFrame(const Msg& msg) { Answer(FrameOf(msg), false); }

    // Reads and discards whatever the client still sends. Its closing of the connection arrives as
    // an error, which closes the session.
    void WaitForClose() {
        auto self = shared_from_this();
        client.async_read_some(asio::buffer(header), [self](const asio::error_code& error, std::size_t) {
            if (error) {
                self->Close();
                return;
            }
            self->WaitForClose();
        });
    }

    // Writes the answer; then splices (joined) or waits for the client to close.
    void Answer(std::vector<std::uint8_t> bytes, bool splice) {
        // async_write does not copy the bytes, so they must live in the session until the handler
        // runs; a local vector would be gone by then.
        reply = std::move(bytes);
        auto self = shared_from_this();
        asio::async_write(client, asio::buffer(reply),
                          [self, splice](const asio::error_code& error, std::size_t) {
                              if (error) {
                                  self->Close();
                                  return;
                              }
                              if (splice) {
                                  ++self->relay.mJoined;
                                  // The loops start after the acceptance has been written, so no
                                  // byte from the destination can get ahead of it. Each loop reads
                                  // one socket and writes the other, which leaves each socket with
                                  // at most one read and one write pending.
                                  Pump(self, self->client, self->destination);
                                  Pump(self, self->destination, self->client);
                              } else {
                                  self->WaitForClose();
                              }
                          });
    }

    // Only a literal IP address is taken, as make_address resolves no host names; a missing
    // address parses as empty text and is rejected. The acceptance waits for the connection to
    // succeed, so a client told yes has a destination behind it.
    void Join(const Msgs::ReqNetworkDelegate& request) {
        asio::error_code error;
        const auto address = asio::ip::make_address(request.dstIp.value_or(""), error);
        if (error) {
            Answer(FrameOf(*Msgs::ResNetworkDelegate::Reject()), false);
            return;
        }
        auto self = shared_from_this();
        destination.async_connect(
            asio::ip::tcp::endpoint(address, static_cast<std::uint16_t>(request.dstPort)),
            [self](const asio::error_code& connectError) {
                if (connectError) {
                    self->Answer(FrameOf(*Msgs::ResNetworkDelegate::Reject()), false);
                    return;
                }
                self->Answer(FrameOf(Msgs::ResNetworkDelegate("127.0.0.1", self->relay.mAuthPort)), true);
            });
    }

    // Copies one chunk of up to 4096 bytes and calls itself again once that chunk is fully
    // written, so a slow receiver holds back the reading and the order is kept. The socket
    // references point into the session and stay valid because self is captured with them. An
    // error or end of stream in either direction closes both sockets.
    static void Pump(const std::shared_ptr<Session>& self, asio::ip::tcp::socket& from,
                     asio::ip::tcp::socket& to) {
        auto buffer = std::make_shared<std::array<std::uint8_t, 4096>>();
        from.async_read_some(asio::buffer(*buffer), [self, &from, &to, buffer](const asio::error_code& error,
                                                                               std::size_t bytes) {
            if (error) {
                self->Close();
                return;
            }
            asio::async_write(to, asio::buffer(buffer->data(), bytes),
                              [self, &from, &to, buffer](const asio::error_code& writeError, std::size_t) {
                                  if (writeError) {
                                      self->Close();
                                      return;
                                  }
                                  Pump(self, from, to);
                              });
        });
    }
};

// Port 0 lets the system choose free ports, so several relays can run side by side; the real
// numbers are read back from the bound sockets.
TestRelay::TestRelay(Options options)
    : mOptions(std::move(options))
    , mAcceptor(mContext, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
    , mPing(mContext, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    mAuthPort = mAcceptor.local_endpoint().port();
    mPingPort = mPing.local_endpoint().port();
    Accept();
    Receive();
    // Started last: run() returns at once when no work is queued, and the ports must be set before
    // a handler reads them.
    mThread = std::thread([this] { mContext.run(); });
}

TestRelay::~TestRelay() {
    Stop();
}

// The joinable test makes a repeated call do nothing, so the destructor may follow an explicit
// Stop. After the join no handler runs any more.
void TestRelay::Stop() {
    if (mThread.joinable()) {
        mContext.stop();
        mThread.join();
    }
}

void TestRelay::Accept() {
    mAcceptor.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (error) {
            return;
        }
        // The temporary shared_ptr dies at the end of this statement; ReadRequest has by then
        // stored its own copy in the pending read.
        std::make_shared<Session>(*this, std::move(socket))->ReadRequest();
        Accept();
    });
}

void TestRelay::Receive() {
    mPing.async_receive_from(
        asio::buffer(mPingBuffer), mPingFrom, [this](const asio::error_code& error, std::size_t bytes) {
            if (error) {
                return;
            }
            // The datagram and its sender are copied because the next receive is started below,
            // before the echo goes out, and reuses both members.
            auto datagram = std::make_shared<std::vector<std::uint8_t>>(
                mPingBuffer.begin(), mPingBuffer.begin() + static_cast<long>(bytes));
            auto timer = std::make_shared<asio::steady_timer>(mContext, mOptions.echoDelay);
            const asio::ip::udp::endpoint to = mPingFrom;
            // The handler holds the timer itself, since destroying the timer would cancel the
            // wait. With several timers pending at once, delayed datagrams do not hold each other
            // up.
            timer->async_wait([this, datagram, timer, to](const asio::error_code& waitError) {
                if (waitError) {
                    return;
                }
                asio::error_code ignored;
                mPing.send_to(asio::buffer(*datagram), to, 0, ignored);
                ++mEchoes;
            });
            Receive();
        });
}
