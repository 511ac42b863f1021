#include "engine/StringMessages.h"

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <atomic>
#include <climits>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

// A message posted off the main thread may be delivered by any later delivery.
constexpr int kAnyFrame = INT_MIN;

struct Message {
    std::string objectName;
    std::string method;
    std::string text;
    int postedInFrame; // the main thread's frame when posted there; kAnyFrame otherwise
};

std::mutex sMutex;
std::vector<Message> sQueue; // posting order
std::atomic<std::thread::id> sMainThread{};

class StringMessagePump final : public Component {
protected:
    void Update() override { StringMessages::DeliverPosted(); }
};

void Deliver(const Message& message) {
    const Handle<GameObject> object = GameObject::Find(message.objectName);
    if (!object) {
        Console::Warning("StringMessages: no active object '" + message.objectName + "' to receive '" +
                         message.method + "'; the message is dropped");
        return;
    }
    bool handled = false;
    for (const Handle<StringReceiver>& receiver : object->GetComponents<StringReceiver>()) {
        try {
            handled = receiver->OnStringMessage(message.method, message.text) || handled;
        } catch (const std::exception& e) {
            handled = true;
            Console::Error("StringMessages: '" + message.method + "' of " + receiver->Describe() +
                           " failed: " + e.what());
        } catch (...) {
            handled = true;
            Console::Error("StringMessages: '" + message.method + "' of " + receiver->Describe() +
                           " failed with an unknown exception");
        }
    }
    if (!handled) {
        Console::Warning("StringMessages: '" + message.objectName + "' has no receiver for '" +
                         message.method + "'; the message is dropped");
    }
}

} // namespace

void StringMessages::Post(std::string objectName, std::string method, std::string text) {
    int frame = kAnyFrame;
    if (std::this_thread::get_id() == sMainThread.load()) {
        if (Engine* engine = Engine::TryCurrent()) {
            frame = engine->GetTime().GetFrameCount();
        }
    }
    std::lock_guard lock(sMutex);
    sQueue.push_back({std::move(objectName), std::move(method), std::move(text), frame});
}

void StringMessages::DeliverPosted() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        return;
    }
    sMainThread.store(std::this_thread::get_id());
    const int frame = engine->GetTime().GetFrameCount();

    // Posted in this very frame on the main thread: next frame. Any other stamp is older (or from an
    // engine that ran before this one).
    std::vector<Message> due;
    {
        std::lock_guard lock(sMutex);
        std::vector<Message> later;
        for (Message& message : sQueue) {
            (message.postedInFrame == frame ? later : due).push_back(std::move(message));
        }
        sQueue = std::move(later);
    }
    for (const Message& message : due) {
        Deliver(message);
    }
}

void StringMessages::StartPump() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        Console::Error("StringMessages.StartPump: no running engine");
        return;
    }
    sMainThread.store(std::this_thread::get_id());
    for (const auto& root : engine->GetSceneManager().GetPersistentScene().GetRootObjects()) {
        if (root && !root->IsBeingDestroyed() && root->GetName() == kPumpObjectName &&
            root->GetComponent<StringMessagePump>()) {
            return;
        }
    }
    Handle<GameObject> object = GameObject::Create(std::string(kPumpObjectName));
    object->AddComponent<StringMessagePump>();
    object->DontDestroyOnLoad();
}

std::size_t StringMessages::PendingCount() {
    std::lock_guard lock(sMutex);
    return sQueue.size();
}

} // namespace engine
