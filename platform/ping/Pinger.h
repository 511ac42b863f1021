#pragma once

// Pinger: ICMP echo tests of an address, as the engine's ping offers them. A Ping is started at once;
// it is done when its echo came back, and its time is the round trip in whole milliseconds (at least 1
// for an answered echo). A ping that gets no answer is never done and its time stays -1, so the one
// who asked decides how long to wait.
//
// The system's pinger sends over an unprivileged ICMP datagram socket. Where the system refuses that
// socket (Linux's net.ipv4.ping_group_range leaves the user out), every ping is one that gets no
// answer. Tests install a pinger of their own with SetPinger.

#include <memory>
#include <string>

namespace platform {

class Ping {
public:
    virtual ~Ping() = default;
    virtual bool isDone() const = 0;
    virtual int time() const = 0;
};

class Pinger {
public:
    virtual ~Pinger() = default;
    // A new ping to a numeric IPv4 or IPv6 address; one that is no address gets no answer.
    virtual std::unique_ptr<Ping> Start(const std::string& address) = 0;
};

// Pings over ICMP datagram sockets, each waiting at most `answerTimeout` seconds for its echo.
class IcmpPinger final : public Pinger {
public:
    explicit IcmpPinger(double answerTimeout = 5.0)
        : mAnswerTimeout(answerTimeout) {}
    std::unique_ptr<Ping> Start(const std::string& address) override;
    // Whether the system lets this process open an ICMP datagram socket of that family.
    static bool Available(bool v6 = false);

private:
    double mAnswerTimeout;
};

// The pinger in use (the system's when none was installed); nullptr restores the system's.
std::shared_ptr<Pinger> CurrentPinger();
void SetPinger(std::shared_ptr<Pinger> pinger);

} // namespace platform
