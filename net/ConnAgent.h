#pragma once

// ConnAgent: the owner of one link, with handlers for that link alone, keyed by message number. The
// hub hands every message received on the link to its agent's handlers before the global ones
// (MsgHandle). The local match player is an agent; the in-process lockstep server's player endpoint and
// the clock synchronisation register their handlers on it. Main thread only (Tag may be read anywhere).

#include "foundation/CSObject.h"
#include "foundation/ListenEvent.h"
#include "net/Connection.h"
#include "net/messages/MsgNo.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class Msg;

// An agent's free-text tag, shared with its link so that socket threads can read it without touching
// the agent. Any thread.
class ConnAgentTag {
public:
    std::string Get() const;
    void Set(std::string tag);

private:
    mutable std::mutex mLock;
    std::string mTag;
};

class ConnAgent : public CSObject {
public:
    using MsgEvent = ListenEvent<std::shared_ptr<Msg>>;
    using MsgAction = MsgEvent::Callback;

    ConnAgent() = default;
    explicit ConnAgent(std::shared_ptr<Connection> conn);

    // The owned link; equal to null after Disconnected or Destroy.
    LinkRef<Connection> connection() const noexcept { return mConnection; }

    // Adopts `conn`. Nothing happens when it equals the current link (the same link, or both absent).
    // Otherwise a live current link loses its back-pointer and is destroyed; then `conn` is stored and,
    // when alive, points back to this agent. Null destroys the current link.
    void SetConnection(std::shared_ptr<Connection> conn);

    // Adds rm to the handlers of n (twice added, twice called).
    void RegisterReceiveMsg(MsgNo n, MsgAction rm);
    // Removes one registration of rm from the handlers of n.
    void UnregisterReceiveMsg(MsgNo n, const MsgAction& rm);
    // Fires the handlers of msg's number; a failing handler is logged and the others still run.
    void ReceiveMsg(const std::shared_ptr<Msg>& msg);

    // The link was lost: fires onDisconnected, then destroys a live link and forgets it.
    virtual void Disconnected();
    // Destroys a live link, forgets it and runs Disconnected (so onDisconnected fires once, the link
    // already gone); then the object's own destruction.
    void Destroy() override;

    // Free text naming the agent in the TCP link's log lines.
    std::string Tag() const;
    void SetTag(std::string tag);

    ListenEvent<> onDisconnected;

private:
    std::shared_ptr<Connection> mConnection;
    // One event per number; an entry once made stays, also when emptied. The events live on the heap
    // so that a handler registering another number during a dispatch cannot move the running one.
    std::map<MsgNo, std::unique_ptr<MsgEvent>> mRegisterMsgs;
    std::shared_ptr<ConnAgentTag> mTag = std::make_shared<ConnAgentTag>();
};
