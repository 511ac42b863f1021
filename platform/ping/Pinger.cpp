/*
 * Sends one ICMP echo request per ping and times the reply on a background thread.
 * IcmpPinger::Start builds an IcmpPing, whose constructor parses the address, sends the request
 * and leaves the socket to a waiter thread; the owner polls isDone and time, which read the
 * atomics that thread writes. A failure before the thread starts leaves the same state as an
 * unanswered ping. The pinger in use sits in one slot guarded by a mutex.
 */
#include "platform/ping/Pinger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {
namespace {

constexpr std::uint8_t kEchoRequestV4 = 8;

int IcmpProtocol(bool v6) {
    return v6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
}
constexpr std::uint8_t kEchoReplyV4 = 0;
constexpr std::uint8_t kEchoRequestV6 = 128;
constexpr std::uint8_t kEchoReplyV6 = 129;

// A socket descriptor closed once.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : mFd(fd) {}
    ~Descriptor() {
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return mFd; }

private:
    int mFd;
};

class IcmpPing final : public Ping {
public:
    IcmpPing(const std::string& address, double answerTimeout) {
        // Large enough and aligned for both families; the two pointers below view the same bytes.
        sockaddr_storage target{};
        socklen_t length = 0;
        bool v6 = false;
        auto* v4Target = reinterpret_cast<sockaddr_in*>(&target);
        auto* v6Target = reinterpret_cast<sockaddr_in6*>(&target);
        if (inet_pton(AF_INET, address.c_str(), &v4Target->sin_addr) == 1) {
            v4Target->sin_family = AF_INET;
            length = sizeof(sockaddr_in);
        } else if (inet_pton(AF_INET6, address.c_str(), &v6Target->sin6_addr) == 1) {
            v6Target->sin6_family = AF_INET6;
            length = sizeof(sockaddr_in6);
            v6 = true;
        } else {
            return; // no address: no answer
        }
        // Shared, so that the waiter's copy keeps the socket open after the constructor returns,
        // while an early return closes it.
        auto socket = std::make_shared<Descriptor>(
            ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IcmpProtocol(v6)));
        if (socket->get() < 0) {
            return; // refused by the system: no answer
        }
        // The kernel fills in the identifier and the checksum of a datagram echo request.
        std::array<std::uint8_t, 16> request{};
        // The type is byte 0 and the sequence number is bytes 6 and 7 in network order, so 1 goes
        // into byte 7. The 8 header bytes and 8 bytes of payload fill the 16.
        request[0] = v6 ? kEchoRequestV6 : kEchoRequestV4;
        request[7] = 1; // sequence 1
        std::memcpy(request.data() + 8, "cs-ping!", 8);
        // Taken before sending, so the round trip and the deadline both count from here.
        const auto sent = std::chrono::steady_clock::now();
        if (::sendto(socket->get(), request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&target),
                     length) < 0) {
            return;
        }
        const auto giveUp = sent + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(answerTimeout));
        const std::uint8_t reply = v6 ? kEchoReplyV6 : kEchoReplyV4;
        mWaiter = std::jthread([this, socket, sent, giveUp, reply](std::stop_token stop) {
            std::array<std::uint8_t, 512> answer{};
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < giveUp) {
                pollfd wait{socket->get(), POLLIN, 0};
                // Waits at most 20 ms at a time, so that a stop request or the deadline is noticed
                // soon; destroying a ping joins this thread and may wait that long.
                if (::poll(&wait, 1, 20) <= 0) {
                    continue;
                }
                const ssize_t got = ::recv(socket->get(), answer.data(), answer.size(), 0);
                // An echo reply has at least its 8 header bytes. Anything shorter or of another
                // type is dropped and the wait goes on.
                if (got < 8 || answer[0] != reply) {
                    continue;
                }
                const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - sent);
                // Rounds up to whole milliseconds: 1000 microseconds give 1 and 1001 give 2. Zero
                // microseconds give 0, which the next line lifts to 1.
                const auto ms = static_cast<int>((elapsed.count() + 999) / 1000);
                mTime.store(ms < 1 ? 1 : ms);
                // Set after the time, so whoever sees isDone() true reads the measured time and
                // not -1.
                mDone.store(true);
                return;
            }
        });
    }
    ~IcmpPing() override = default; // the waiter stops and joins

    bool isDone() const override { return mDone.load(); }
    int time() const override { return mTime.load(); }

private:
    std::atomic<bool> mDone{false};
    std::atomic<int> mTime{-1};
    std::jthread mWaiter; // last: stops before the flags go
};

struct PingerSlot {
    std::mutex lock;
    std::shared_ptr<Pinger> pinger;
};

PingerSlot& Slot() {
    static PingerSlot slot;
    return slot;
}

} // namespace

std::unique_ptr<Ping> IcmpPinger::Start(const std::string& address) {
    return std::make_unique<IcmpPing>(address, mAnswerTimeout);
}

bool IcmpPinger::Available(bool v6) {
    const Descriptor socket(::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IcmpProtocol(v6)));
    return socket.get() >= 0;
}

std::shared_ptr<Pinger> CurrentPinger() {
    auto& slot = Slot();
    std::lock_guard lock(slot.lock);
    // An empty slot means the system's pinger, which is how SetPinger(nullptr) restores it. The
    // caller gets shared ownership, so a later SetPinger does not destroy a pinger still in use.
    if (!slot.pinger) {
        slot.pinger = std::make_shared<IcmpPinger>();
    }
    return slot.pinger;
}

void SetPinger(std::shared_ptr<Pinger> pinger) {
    auto& slot = Slot();
    std::lock_guard lock(slot.lock);
    slot.pinger = std::move(pinger);
}

} // namespace platform
