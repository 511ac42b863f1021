#pragma once

// The two end points of a link: written on the socket side once they are known, read from any thread.

#include "net/EndPointInfo.h"
#include "net/IPEndPoint.h"

#include <mutex>
#include <optional>
#include <utility>

class LinkEndPoints {
public:
    LinkEndPoints() = default;
    explicit LinkEndPoints(std::optional<IPEndPoint> remote)
        : mRemote(std::move(remote)) {}

    void SetLocal(std::optional<IPEndPoint> local) {
        std::lock_guard lock(mLock);
        mLocal = std::move(local);
    }
    void Set(std::optional<IPEndPoint> local, std::optional<IPEndPoint> remote) {
        std::lock_guard lock(mLock);
        mLocal = std::move(local);
        mRemote = std::move(remote);
    }

    std::optional<IPEndPoint> local() const {
        std::lock_guard lock(mLock);
        return mLocal;
    }
    std::optional<IPEndPoint> remote() const {
        std::lock_guard lock(mLock);
        return mRemote;
    }
    // The local end point as the link statistics describe it; empty before it is known.
    EndPointInfo localInfo() const {
        const auto known = local();
        return known ? EndPointInfo(*known) : EndPointInfo();
    }

private:
    mutable std::mutex mLock;
    std::optional<IPEndPoint> mLocal;
    std::optional<IPEndPoint> mRemote;
};
