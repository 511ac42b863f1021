/*
 * Ties one link to its owner and routes that link's messages to handlers by number. SetConnection
 * keeps link and agent pointing at each other, and Destroy goes through Disconnected while the
 * link is alive.
 */
#include "net/ConnAgent.h"

#include "foundation/CSRef.h"
#include "net/Connection.h"
#include "net/messages/Msg.h"

#include <utility>

ConnAgent::ConnAgent(std::shared_ptr<Connection> conn) {
    SetConnection(std::move(conn));
}

void ConnAgent::SetConnection(std::shared_ptr<Connection> conn) {
    if (Connection::Equal(conn.get(), mConnection.get())) {
        return;
    }
    // The back-pointer is cleared first, so that nothing the old link does while closing can find
    // this agent through it.
    if (IsAlive(mConnection)) {
        mConnection->SetConnAgent(nullptr);
        mConnection->Destroy();
    }
    mConnection = std::move(conn);
    if (IsAlive(mConnection)) {
        mConnection->SetConnAgent(CSWeakRef<ConnAgent>(this), mTag);
    }
}

void ConnAgent::RegisterReceiveMsg(MsgNo n, MsgAction rm) {
    auto& event = mRegisterMsgs[n];
    if (!event) {
        event = std::make_unique<MsgEvent>();
    }
    event->Add(std::move(rm));
}

void ConnAgent::UnregisterReceiveMsg(MsgNo n, const MsgAction& rm) {
    if (const auto found = mRegisterMsgs.find(n); found != mRegisterMsgs.end()) {
        found->second->Remove(rm);
    }
}

void ConnAgent::ReceiveMsg(const std::shared_ptr<Msg>& msg) {
    if (!msg) {
        return;
    }
    if (const auto found = mRegisterMsgs.find(msg->msgNo()); found != mRegisterMsgs.end()) {
        found->second->Fire(msg);
    }
}

void ConnAgent::Disconnected() {
    onDisconnected.Fire();
    // Tested after the event because a handler of onDisconnected may itself have destroyed the
    // link.
    if (IsAlive(mConnection)) {
        mConnection->Destroy();
        mConnection.reset();
    }
}

void ConnAgent::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (IsAlive(mConnection)) {
        mConnection->Destroy();
        // Forgotten before Disconnected runs, so the handlers find no link and the destroy branch
        // there is skipped. An agent without a live link skips this block and fires nothing.
        mConnection.reset();
        Disconnected();
    }
    CSObject::Destroy();
}

std::string ConnAgent::Tag() const {
    return mTag->Get();
}

void ConnAgent::SetTag(std::string tag) {
    mTag->Set(std::move(tag));
}

std::string ConnAgentTag::Get() const {
    std::lock_guard lock(mLock);
    return mTag;
}

void ConnAgentTag::Set(std::string tag) {
    std::lock_guard lock(mLock);
    mTag = std::move(tag);
}
