#pragma once

// Connection: one network link of the client (the main-server and game-mode TCP links, the UDP links,
// the relay handshake link, the in-process loopback). It turns messages into bytes on its socket and
// hands every received message to its owner's callback.
//
// A link lives in a std::shared_ptr, shared by the hub slot that made it, its ConnAgent, every
// asynchronous socket operation in flight and every message received on it (Msg::connection), so it
// stays valid while any of them refers to it. Destroy closes it once, for good, and frees nothing;
// a link is never reconnected (every attempt makes a new one). A destroyed link counts as absent:
// IsAlive(link) and LinkRef test both.
//
// Sending has no result: a message that cannot be sent is logged ("未连接！" when the link is not
// connected) and dropped; a broken stream or datagram destroys its link, and the owner learns of it
// from the disconnect.

#include "foundation/CSRef.h"
#include "net/EndPointInfo.h"
#include "net/IPEndPoint.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

class Msg;
class ConnAgent;
class ConnAgentTag;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Begins operating: links that must be started after construction (UDP links, the loopback).
    virtual void Start() {}
    // The socket's end points; nothing until known.
    virtual std::optional<IPEndPoint> GetLocalEndPoint() const = 0;
    virtual std::optional<IPEndPoint> GetRemoteEndPoint() const = 0;
    virtual EndPointInfo GetLocalEndPointInfo() const = 0;
    // Whether the link can send now. False for every link once destroyed.
    virtual bool IsConnected() const = 0;
    // Encodes and sends one message; logs and drops it when that cannot be done.
    virtual void Send(const std::shared_ptr<Msg>& msg) = 0;
    // Closes the link once: the first call marks it destroyed and runs Disconnect under the link's
    // lock; later calls do nothing. Any thread. An exception of Disconnect reaches the caller after
    // the lock is released.
    virtual void Destroy();
    // Whether the link can take another message: always.
    virtual bool IsIdle() const { return true; }

    bool isDestroyed() const noexcept { return mIsDestroyed.load(std::memory_order_acquire); }

    // With nullptr: whether this link is destroyed (it then "equals null"); otherwise identity.
    bool Equals(const Connection* other) const noexcept {
        return other == nullptr ? isDestroyed() : other == this;
    }
    // True when both are null or destroyed, or when a and b are one link.
    static bool Equal(const Connection* a, const Connection* b) noexcept;

    // The owning agent (a back-pointer, set only by ConnAgent::SetConnection on the main thread, where
    // agents are freed; main thread only).
    CSWeakRef<ConnAgent> connAgent() const;
    // The owning agent's tag, for the log lines of socket threads: the tag is shared with the agent and
    // owned while it is read, so the agent may be freed meanwhile. Nothing without an agent or once the
    // agent's memory is gone.
    std::optional<std::string> connAgentTag() const;
    void SetConnAgent(CSWeakRef<ConnAgent> agent, std::weak_ptr<const ConnAgentTag> tag = {});

protected:
    Connection() = default;
    // Closes the socket; called only by Destroy, once.
    virtual void Disconnect() = 0;
    // Logs a send that the socket took only in part ("发送失败, local => remote").
    void LogPartialSend() const;

private:
    std::recursive_mutex mDestroyLock;
    std::atomic<bool> mIsDestroyed{false};
    mutable std::mutex mAgentLock;
    CSWeakRef<ConnAgent> mConnAgent;
    std::weak_ptr<const ConnAgentTag> mConnAgentTag;
};

// The liveness test of the system for links: present and not destroyed.
inline bool IsAlive(const Connection* link) noexcept {
    return link != nullptr && !link->isDestroyed();
}
inline bool IsAlive(const std::shared_ptr<Connection>& link) noexcept {
    return IsAlive(link.get());
}

// A shared handle to a link whose null test is the liveness test, as CSRef is for objects.
template <typename T>
class LinkRef {
public:
    LinkRef() noexcept = default;
    LinkRef(std::nullptr_t) noexcept {}
    template <typename U>
    LinkRef(std::shared_ptr<U> link) noexcept requires std::is_convertible_v<U*, T*>
        : mLink(std::move(link)) {}

    explicit operator bool() const noexcept { return IsAlive(mLink.get()); }
    T* get() const noexcept { return mLink.get(); }
    T* operator->() const noexcept { return mLink.get(); }
    const std::shared_ptr<T>& shared() const noexcept { return mLink; }
    operator std::shared_ptr<Connection>() const noexcept { return mLink; }

    friend bool operator==(const LinkRef& a, std::nullptr_t) noexcept { return !a; }
    template <typename U>
    friend bool operator==(const LinkRef& a, const LinkRef<U>& b) noexcept {
        return Connection::Equal(a.get(), b.get());
    }

private:
    std::shared_ptr<T> mLink;
};
