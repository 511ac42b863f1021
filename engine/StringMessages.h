#pragma once

// String messages: how the phone's Java side answers the game. A message is (object name, method name,
// text); anyone, on any thread, may post one, and the main thread delivers it in a later frame to the
// StringReceiver components of the active object of that name (engine/GameObject.h, Find).
//
// Delivery runs once per frame (DeliverPosted) and hands over, in posting order, every message posted
// before that frame began; a message posted on the main thread during a frame, even by a receiver while
// it handles another, waits for the next frame. Nothing is ever delivered inside Post.
//
// A message for which no active object of that name exists, or whose object has no receiver for the
// method, is logged and dropped. Log lines name the object and the method, never the text: answers
// carry tokens and device identifiers. The receivers usually live in the persistent scene and so
// survive scene loads.

#include "engine/Component.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A component that takes string messages by method name.
class StringReceiver : public Component {
public:
    // Handles one message; false when this component has no method of that name. An exception is
    // logged with its message and delivery goes on, so a receiver of secret texts keeps them out of
    // what it throws.
    virtual bool OnStringMessage(std::string_view method, std::string_view text) = 0;
};

class StringMessages {
public:
    StringMessages() = delete;

    // The persistent object whose component runs the delivery once per frame.
    static constexpr std::string_view kPumpObjectName = "StringMessages";

    // Queues one message. Any thread.
    static void Post(std::string objectName, std::string method, std::string text);

    // Delivers the messages posted before the current frame began. Main thread, once per frame; the
    // pump calls it in the Update pass, and a second call in the same frame delivers nothing new.
    static void DeliverPosted();

    // Makes the persistent pump object of the running engine, unless it exists. Main thread.
    static void StartPump();

    // Messages posted and not delivered yet.
    static std::size_t PendingCount();
};

} // namespace engine
