/*
 * Runs a scripted message server whose sockets and link list belong to one polling thread. Other
 * threads reach it through scripts, pushes and drop requests kept under mMutex, and through atomic
 * counters. Each pass of Run accepts a connection if one waits, reads the open links, then sends
 * pushes, sends the answers that are due and carries out drops. A received message is recorded
 * first; its script then yields an Answer that waits in mPending until its delay is over. Scripts
 * and socket writes run without the mutex.
 */
#include "tools/testpeers/MainServerPeer.h"

#include "net/Packet.h"

#include <algorithm>

namespace testpeers {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

struct MainServerPeer::Link {
    Link(asio::ip::tcp::socket s, int n)
        : socket(std::move(s))
        , number(n) {}
    asio::ip::tcp::socket socket;
    int number = 0;
    StreamReceiveBuffer buffer{16384};
};

// The limit is raised to at least 1, because Run makes room by removing the front link while the
// count is at the limit, and with a limit of 0 it would do so on an empty list. The thread starts
// last, when the port is known and the acceptor no longer blocks.
MainServerPeer::MainServerPeer(const std::string& address, int maxLinks)
    : mAddress(address)
    , mMaxLinks(std::max(1, maxLinks))
    , mAcceptor(mContext, asio::ip::tcp::endpoint(asio::ip::make_address(address), 0)) {
    mPort = mAcceptor.local_endpoint().port();
    mAcceptor.non_blocking(true);
    mThread = std::thread([this] { Run(); });
}

// Waits for a script that is still running; answers not yet sent by then are discarded.
MainServerPeer::~MainServerPeer() {
    mStop = true;
    mThread.join();
}

void MainServerPeer::On(std::uint16_t n, Script script) {
    // An empty script is passed on as empty. Wrapped in the lambda below it would count as set,
    // and calling it would throw std::bad_function_call.
    if (!script) {
        OnLink(n, nullptr);
        return;
    }
    OnLink(n, [script = std::move(script)](const std::shared_ptr<Msg>& msg, int) { return script(msg); });
}

void MainServerPeer::OnLink(std::uint16_t n, LinkScript script) {
    std::lock_guard lock(mMutex);
    mScripts[n] = std::move(script);
}

void MainServerPeer::BeforeEachScript(std::function<void()> hook) {
    std::lock_guard lock(mMutex);
    mBeforeEachScript = std::move(hook);
}

bool MainServerPeer::Push(const std::shared_ptr<Msg>& msg) {
    return Push(msg, 0);
}

// True means that the message is queued; the peer's thread writes it on a later pass, or discards
// it if the link has gone by then.
bool MainServerPeer::Push(const std::shared_ptr<Msg>& msg, int link) {
    if (!hasLink()) {
        return false;
    }
    std::lock_guard lock(mMutex);
    mPushes.emplace_back(link, msg);
    return true;
}

void MainServerPeer::DropLink() {
    DropLink(0);
}

void MainServerPeer::DropLink(int link) {
    std::lock_guard lock(mMutex);
    mDropRequests.push_back(link);
}

std::vector<std::shared_ptr<Msg>> MainServerPeer::Received() const {
    std::lock_guard lock(mMutex);
    std::vector<std::shared_ptr<Msg>> all;
    all.reserve(mReceived.size());
    for (const Arrival& a : mReceived) {
        all.push_back(a.msg);
    }
    return all;
}

std::vector<std::shared_ptr<Msg>> MainServerPeer::Received(std::uint16_t n) const {
    return Received(n, 0);
}

std::vector<std::shared_ptr<Msg>> MainServerPeer::Received(std::uint16_t n, int link) const {
    std::lock_guard lock(mMutex);
    std::vector<std::shared_ptr<Msg>> of;
    for (const Arrival& a : mReceived) {
        if (a.msg->msgNo() == n && (link == 0 || a.link == link)) {
            of.push_back(a.msg);
        }
    }
    return of;
}

// The count is tested before the time, so messages that are already there succeed even with a
// limit of zero. A message counts once recorded, which can be before its script has run.
bool MainServerPeer::WaitReceived(std::uint16_t n, std::size_t count, std::chrono::milliseconds limit) const {
    const auto giveUp = Clock::now() + limit;
    while (Received(n).size() < count) {
        if (Clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool MainServerPeer::WaitConnections(int count, std::chrono::milliseconds limit) const {
    const auto giveUp = Clock::now() + limit;
    while (connections() < count) {
        if (Clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A socket error only ends the write; the link stays in place for ReadLink to close when its next
// read fails.
void MainServerPeer::Write(Link& link, const Msg& msg) {
    const std::vector<std::uint8_t> frame = WriteStreamFrame(msg);
    std::size_t at = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (at < frame.size() && Clock::now() < giveUp && !mStop) {
        asio::error_code error;
        at += link.socket.write_some(asio::buffer(frame.data() + at, frame.size() - at), error);
        if (error == asio::error::would_block) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (error) {
            return;
        }
    }
}

// Takes mMutex, so it must not be called with that lock held. The open check makes a second call
// harmless and keeps mOpenLinks from being decremented twice. The Link object stays in mLinks,
// which lets callers close links while iterating over them.
void MainServerPeer::CloseLink(Link& link) {
    if (!link.socket.is_open()) {
        return;
    }
    asio::error_code ignored;
    link.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    link.socket.close(ignored);
    --mOpenLinks;
    std::lock_guard lock(mMutex);
    const int n = link.number;
    std::erase_if(mPending, [n](const Pending& p) { return p.link == n; });
    std::erase_if(mPushes, [n](const auto& p) { return p.first == n; });
    // Pushes for link 0 match no link number above, so they are cleared once no link is left;
    // otherwise the next client would get them.
    if (mOpenLinks.load() == 0) {
        mPushes.clear();
    }
}

// Searches from the back because links are appended as they are accepted, which makes the first
// open match for 0 the newest one.
MainServerPeer::Link* MainServerPeer::FindLink(int number) {
    for (auto it = mLinks.rbegin(); it != mLinks.rend(); ++it) {
        if ((number == 0 || (*it)->number == number) && (*it)->socket.is_open()) {
            return it->get();
        }
    }
    return nullptr;
}

void MainServerPeer::ReadLink(Link& link) {
    for (;;) {
        asio::error_code error;
        const auto space = link.buffer.FreeSpace();
        const std::size_t n = link.socket.read_some(asio::buffer(space.data(), space.size()), error);
        if (error == asio::error::would_block) {
            return;
        }
        if (error || n == 0) {
            CloseLink(link);
            return;
        }
        link.buffer.Cost(static_cast<int>(n));
        std::vector<std::shared_ptr<Msg>> msgs;
        // A failed unpack closes the link, and nothing from this read is recorded or answered.
        if (!link.buffer.UnpackDataToMsgs(nullptr, msgs)) {
            CloseLink(link);
            return;
        }
        for (const auto& msg : msgs) {
            LinkScript script;
            std::function<void()> before;
            {
                // The script and the hook are copied under the lock and called after it is
                // released, so they may themselves call On, Push or Received without deadlock. A
                // script already finds its own message in Received.
                std::lock_guard lock(mMutex);
                mReceived.push_back({link.number, msg});
                if (const auto it = mScripts.find(msg->msgNo()); it != mScripts.end()) {
                    script = it->second;
                }
                before = mBeforeEachScript;
            }
            if (script && before) {
                before();
            }
            if (script) {
                Answer answer = script(msg, link.number);
                std::lock_guard lock(mMutex);
                // The delay counts from the moment the script returns, not from the arrival of the
                // message.
                mPending.push_back({Clock::now() + answer.delay, link.number, std::move(answer)});
            }
        }
    }
}

void MainServerPeer::Run() {
    while (!mStop) {
        asio::error_code error;
        asio::ip::tcp::socket incoming(mContext);
        mAcceptor.accept(incoming, error);
        if (!error) {
            // Closed links are removed first, so they do not take up room and cause an open one to
            // be replaced.
            std::erase_if(mLinks, [](const auto& l) { return !l->socket.is_open(); });
            while (static_cast<int>(mLinks.size()) >= mMaxLinks) {
                CloseLink(*mLinks.front());
                mLinks.erase(mLinks.begin());
            }
            incoming.non_blocking(true);
            mLinks.push_back(std::make_unique<Link>(std::move(incoming), mConnections.load() + 1));
            // Raised before mConnections, so a test that has seen the new count in WaitConnections
            // does not find hasLink still false for a link that is open.
            ++mOpenLinks;
            ++mConnections;
        }
        for (const auto& link : mLinks) {
            if (link->socket.is_open()) {
                ReadLink(*link);
            }
        }
        // Due answers and pushes, in order; a drop ends its link after what came before it.
        std::vector<Pending> due;
        std::vector<std::pair<int, std::shared_ptr<Msg>>> pushes;
        std::vector<int> drops;
        {
            std::lock_guard lock(mMutex);
            const auto now = Clock::now();
            // The stable partition keeps the queue order among due answers. With delays of 50, 0
            // and 0 ms, the second and third go out first, in that order, and the first stays
            // queued.
            const auto firstLater = std::stable_partition(mPending.begin(), mPending.end(),
                                                          [now](const Pending& p) { return p.due <= now; });
            std::move(mPending.begin(), firstLater, std::back_inserter(due));
            mPending.erase(mPending.begin(), firstLater);
            pushes.swap(mPushes);
            drops.swap(mDropRequests);
        }
        for (const auto& [number, msg] : pushes) {
            if (Link* link = FindLink(number)) {
                Write(*link, *msg);
            }
        }
        for (const Pending& p : due) {
            // The link may have been closed earlier in this pass, by a drop in a previous answer;
            // CloseLink clears mPending but cannot reach the answers already moved to `due`.
            Link* link = FindLink(p.link);
            if (link == nullptr) {
                continue;
            }
            for (const auto& reply : p.answer.replies) {
                Write(*link, *reply);
            }
            if (p.answer.drop) {
                CloseLink(*link);
            }
        }
        for (const int number : drops) {
            for (const auto& link : mLinks) {
                if (number == 0 || link->number == number) {
                    CloseLink(*link);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto& link : mLinks) {
        CloseLink(*link);
    }
}

} // namespace testpeers
