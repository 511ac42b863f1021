/*
 * Holds what the link kinds share: closing once, comparing with destroyed links counted as null,
 * and the agent back-pointer with its tag.
 */
#include "net/Connection.h"

#include "foundation/Util.h"
#include "net/ConnAgent.h"

#include <string>

void Connection::Destroy() {
    std::lock_guard lock(mDestroyLock);
    // The exchange lets one caller through. A second thread waits at the lock until Disconnect has
    // returned; a nested call on the same thread passes the recursive lock and returns here.
    if (mIsDestroyed.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    Disconnect();
}

bool Connection::Equal(const Connection* a, const Connection* b) noexcept {
    if (a == nullptr || b == nullptr) {
        return !IsAlive(a) && !IsAlive(b);
    }
    return a == b || (a->isDestroyed() && b->isDestroyed());
}

CSWeakRef<ConnAgent> Connection::connAgent() const {
    std::lock_guard lock(mAgentLock);
    return mConnAgent;
}

std::optional<std::string> Connection::connAgentTag() const {
    std::shared_ptr<const ConnAgentTag> tag;
    {
        std::lock_guard lock(mAgentLock);
        // Owning the tag lets it be read after mAgentLock is released, so the two locks are not
        // held together.
        tag = mConnAgentTag.lock();
    }
    if (!tag) {
        return std::nullopt;
    }
    return tag->Get();
}

void Connection::SetConnAgent(CSWeakRef<ConnAgent> agent, std::weak_ptr<const ConnAgentTag> tag) {
    std::lock_guard lock(mAgentLock);
    mConnAgent = std::move(agent);
    mConnAgentTag = std::move(tag);
}

void Connection::LogPartialSend() const {
    const auto local = GetLocalEndPoint();
    const auto remote = GetRemoteEndPoint();
    Util::Log("发送失败, " + (local ? local->ToString() : std::string()) + " => " +
              (remote ? remote->ToString() : std::string()));
}
