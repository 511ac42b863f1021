#include "net/Connection.h"

#include "net/ConnAgent.h"

void Connection::Destroy() {
    std::lock_guard lock(mDestroyLock);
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

void Connection::SetConnAgent(CSWeakRef<ConnAgent> agent) {
    std::lock_guard lock(mAgentLock);
    mConnAgent = std::move(agent);
}
