#pragma once

// The persistent receiver objects of the platform bridges' answers ("OAuthStringer", ...): a root
// object named after the receiver class, with the receiver component and the persistence marker,
// kept across scene loads. Making one also starts the engine's delivery of string messages.

#include "engine/Handle.h"
#include "engine/StringMessages.h"
#include "foundation/DestroyDontDestroy.h"

#include <string>
#include <utility>

// The receiver `T` on the persistent object `name`, made when the running engine has none. Main
// thread, with a running engine.
template <class T>
engine::Handle<T> CreateBridgeReceiver(std::string name) {
    engine::StringMessages::StartPump();
    engine::Handle<engine::GameObject> object = DestroyDontDestroy::Create(std::move(name));
    if (engine::Handle<T> existing = object->GetComponent<T>()) {
        return existing;
    }
    return object->template AddComponent<T>();
}
