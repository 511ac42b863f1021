#include "tools/testpeers/MainServerPeer.h"

#include "net/Packet.h"

#include <algorithm>

namespace testpeers {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

MainServerPeer::MainServerPeer(const std::string& address)
    : mAddress(address)
    , mAcceptor(mContext, asio::ip::tcp::endpoint(asio::ip::make_address(address), 0)) {
    mPort = mAcceptor.local_endpoint().port();
    mAcceptor.non_blocking(true);
    mThread = std::thread([this] { Run(); });
}

MainServerPeer::~MainServerPeer() {
    mStop = true;
    mThread.join();
}

void MainServerPeer::On(std::uint16_t n, Script script) {
    std::lock_guard lock(mMutex);
    mScripts[n] = std::move(script);
}

bool MainServerPeer::Push(const std::shared_ptr<Msg>& msg) {
    if (!mHasLink) {
        return false;
    }
    std::lock_guard lock(mMutex);
    mPushes.push_back(msg);
    return true;
}

void MainServerPeer::DropLink() {
    std::lock_guard lock(mMutex);
    mDropRequested = true;
}

std::vector<std::shared_ptr<Msg>> MainServerPeer::Received() const {
    std::lock_guard lock(mMutex);
    return mReceived;
}

std::vector<std::shared_ptr<Msg>> MainServerPeer::Received(std::uint16_t n) const {
    std::lock_guard lock(mMutex);
    std::vector<std::shared_ptr<Msg>> of;
    std::copy_if(mReceived.begin(), mReceived.end(), std::back_inserter(of),
                 [n](const std::shared_ptr<Msg>& m) { return m->msgNo() == n; });
    return of;
}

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

void MainServerPeer::Write(asio::ip::tcp::socket& link, const Msg& msg) {
    const std::vector<std::uint8_t> frame = WriteStreamFrame(msg);
    std::size_t at = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (at < frame.size() && Clock::now() < giveUp && !mStop) {
        asio::error_code error;
        at += link.write_some(asio::buffer(frame.data() + at, frame.size() - at), error);
        if (error == asio::error::would_block) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (error) {
            return;
        }
    }
}

void MainServerPeer::CloseLink(asio::ip::tcp::socket& link) {
    asio::error_code ignored;
    link.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    link.close(ignored);
    mHasLink = false;
    std::lock_guard lock(mMutex);
    mPending.clear();
    mPushes.clear();
}

void MainServerPeer::ReadLink(asio::ip::tcp::socket& link, StreamReceiveBuffer& buffer) {
    for (;;) {
        asio::error_code error;
        const auto space = buffer.FreeSpace();
        const std::size_t n = link.read_some(asio::buffer(space.data(), space.size()), error);
        if (error == asio::error::would_block) {
            return;
        }
        if (error || n == 0) {
            CloseLink(link);
            return;
        }
        buffer.Cost(static_cast<int>(n));
        std::vector<std::shared_ptr<Msg>> msgs;
        if (!buffer.UnpackDataToMsgs(nullptr, msgs)) {
            CloseLink(link);
            return;
        }
        for (const auto& msg : msgs) {
            Script script;
            {
                std::lock_guard lock(mMutex);
                mReceived.push_back(msg);
                if (const auto it = mScripts.find(msg->msgNo()); it != mScripts.end()) {
                    script = it->second;
                }
            }
            if (script) {
                Answer answer = script(msg);
                std::lock_guard lock(mMutex);
                mPending.push_back({Clock::now() + answer.delay, std::move(answer)});
            }
        }
    }
}

void MainServerPeer::Run() {
    asio::ip::tcp::socket link(mContext);
    StreamReceiveBuffer buffer(16384);
    while (!mStop) {
        asio::error_code error;
        asio::ip::tcp::socket incoming(mContext);
        mAcceptor.accept(incoming, error);
        if (!error) {
            if (link.is_open()) {
                CloseLink(link);
            }
            link = std::move(incoming);
            link.non_blocking(true);
            buffer = StreamReceiveBuffer(16384);
            mHasLink = true;
            ++mConnections;
        }
        if (link.is_open()) {
            ReadLink(link, buffer);
        }
        // Due answers and pushes, in order; a drop ends the link after what came before it.
        std::vector<Answer> due;
        std::vector<std::shared_ptr<Msg>> pushes;
        bool drop = false;
        {
            std::lock_guard lock(mMutex);
            const auto now = Clock::now();
            const auto firstLater = std::stable_partition(mPending.begin(), mPending.end(),
                                                          [now](const Pending& p) { return p.due <= now; });
            for (auto it = mPending.begin(); it != firstLater; ++it) {
                due.push_back(std::move(it->answer));
            }
            mPending.erase(mPending.begin(), firstLater);
            pushes.swap(mPushes);
            drop = std::exchange(mDropRequested, false);
        }
        if (link.is_open()) {
            for (const auto& msg : pushes) {
                Write(link, *msg);
            }
            for (const Answer& answer : due) {
                for (const auto& reply : answer.replies) {
                    Write(link, *reply);
                }
                if (answer.drop) {
                    drop = true;
                    break;
                }
            }
            if (drop) {
                CloseLink(link);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (link.is_open()) {
        CloseLink(link);
    }
}

} // namespace testpeers
