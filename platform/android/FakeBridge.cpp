/*
 * Plays the plugin's part from replies scripted per method. Script and ScriptDefault check a reply
 * against the catalogue and store it under the call's name; CallStatic records the call, picks a
 * reply and either returns, throws or queues an answer. Queued answers wait in a pending list
 * until AdvanceFrame has counted their frames down and hands them to the poster.
 */
#include "platform/android/FakeBridge.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

FakeBridge::Reply FakeBridge::Reply::Value(JavaValue value) {
    Reply reply;
    reply.mKind = Kind::Value;
    reply.mValue = std::move(value);
    return reply;
}

FakeBridge::Reply FakeBridge::Reply::Failure(std::string message) {
    Reply reply;
    reply.mKind = Kind::Failure;
    reply.mFailure = std::move(message);
    return reply;
}

FakeBridge::Reply FakeBridge::Reply::Answer(int frames, std::string text) {
    // Wraps the fixed text in a builder that ignores the call, so both overloads end up with the
    // same kind of reply.
    return Answer(frames, [text = std::move(text)](const Call&) { return text; });
}

FakeBridge::Reply FakeBridge::Reply::Answer(int frames, AnswerText text) {
    Reply reply;
    reply.mKind = Kind::Answer;
    // A count of 0 or less becomes 1, so the answer goes out at the next AdvanceFrame and not
    // during the call.
    reply.mFrames = std::max(frames, 1);
    reply.mText = std::move(text);
    return reply;
}

FakeBridge::FakeBridge(Poster poster)
    : mPoster(std::move(poster)) {}

// Rejects an impossible reply while the test is being set up, where the mistake is easier to find
// than in a later call. Failure replies need only a catalogued method.
const PluginCall& FakeBridge::CheckScript(std::string_view className, std::string_view method,
                                          const Reply& reply) {
    const PluginCall* call = FindPluginCall(className, method);
    if (call == nullptr) {
        throw std::invalid_argument(CallName(className, method) + " is not in the plugin catalogue");
    }
    if (reply.mKind == Reply::Kind::Answer && !call->AnswersLater()) {
        throw std::invalid_argument(CallName(className, method) + " is not answered by a string message");
    }
    if (reply.mKind == Reply::Kind::Value) {
        const JavaType given = TypeOf(reply.mValue);
        // Java's null is scripted as an empty value, whose type is Void. It is accepted for a
        // method that returns a string, but a Void reply for an int method is refused.
        const bool nullText = call->result == JavaType::String && given == JavaType::Void;
        if (given != call->result && !nullText) {
            throw std::invalid_argument(CallName(className, method) + " answers " +
                                        std::string(TypeName(call->result)) + ", scripted " +
                                        std::string(TypeName(given)));
        }
    }
    return *call;
}

void FakeBridge::Script(std::string_view className, std::string_view method, Reply reply) {
    CheckScript(className, method, reply);
    mScripts[CallName(className, method)].queue.push_back(std::move(reply));
}

void FakeBridge::ScriptDefault(std::string_view className, std::string_view method, Reply reply) {
    CheckScript(className, method, reply);
    mScripts[CallName(className, method)].fallback = std::move(reply);
}

std::vector<FakeBridge::Call> FakeBridge::CallsOf(std::string_view className, std::string_view method) const {
    std::vector<Call> found;
    std::copy_if(mCalls.begin(), mCalls.end(), std::back_inserter(found),
                 [&](const Call& call) { return call.className == className && call.method == method; });
    return found;
}

void FakeBridge::AdvanceFrame() {
    std::vector<PendingAnswer> due;
    for (auto it = mPending.begin(); it != mPending.end();) {
        // An answer of 2 frames goes to 1 on the first pass and stays, then to 0 on the second and
        // is due.
        if (--it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = mPending.erase(it);
        } else {
            ++it;
        }
    }
    // Posting waits until the pending list has been walked, so a poster that makes new bridge
    // calls cannot disturb the iteration, and answers it queues start counting on the next frame.
    for (PendingAnswer& answer : due) {
        if (mPoster) {
            mPoster(std::move(answer.objectName), std::move(answer.method), std::move(answer.text));
        }
    }
}

JavaValue FakeBridge::CallStatic(std::string_view className, std::string_view method,
                                 std::span<const JavaValue> arguments) {
    // Recorded before any check, so a call that then fails still shows up in Calls.
    mCalls.push_back({std::string(className), std::string(method), {arguments.begin(), arguments.end()}});
    // This reference holds only while mCalls is unchanged, so an answer's text builder must not
    // call the bridge or clear the calls.
    const Call& recorded = mCalls.back();

    const PluginCall* call = FindPluginCall(className, method);
    if (call == nullptr) {
        throw JavaException(CallName(className, method) + ": not a call of the Android plugin");
    }
    CheckArguments(*call, arguments);

    const auto scripted = mScripts.find(CallName(className, method));
    std::optional<Reply> reply;
    if (scripted != mScripts.end()) {
        ScriptedReplies& replies = scripted->second;
        if (!replies.queue.empty()) {
            // A queued reply is used up by one call, while the fallback below is copied and so
            // serves any number of them.
            reply = std::move(replies.queue.front());
            replies.queue.erase(replies.queue.begin());
        } else {
            reply = replies.fallback;
        }
    }
    // Reached when the method was never scripted, or when its queue has run out and it has no
    // default.
    if (!reply) {
        throw JavaException(CallName(className, method) + ": no reply scripted");
    }
    switch (reply->mKind) {
    case Reply::Kind::Value:
        return reply->mValue;
    case Reply::Kind::Failure:
        throw JavaException(reply->mFailure);
    case Reply::Kind::Answer:
        break;
    }
    // CheckScript lets an Answer through only for a method that AnswersLater, which is why the
    // catalogue's receiver positions are used here without another test.
    const auto* objectName =
        std::get_if<std::string>(&arguments[static_cast<std::size_t>(call->receiverArgument)]);
    const auto* receiverMethod =
        std::get_if<std::string>(&arguments[static_cast<std::size_t>(call->methodArgument)]);
    // The text is built now, from the call just recorded, and not when it is posted. A receiver
    // argument that is not a string gives an empty name.
    mPending.push_back({reply->mFrames, objectName != nullptr ? *objectName : std::string(),
                        receiverMethod != nullptr ? *receiverMethod : std::string(), reply->mText(recorded)});
    return {};
}

std::shared_ptr<const JavaObject> FakeBridge::NewObject(std::string_view className,
                                                        std::span<const JavaValue> arguments) {
    // Stored under the constructor name, so CallsOf finds constructions like any other method.
    mCalls.push_back(
        {std::string(className), std::string(kConstructor), {arguments.begin(), arguments.end()}});
    const PluginConstructor* constructor = FindPluginConstructor(className);
    if (constructor == nullptr) {
        throw JavaException("new " + std::string(className) + ": not a class the client makes");
    }
    CheckArguments(*constructor, arguments);
    return std::make_shared<const JavaObject>(
        JavaObject{std::string(className), std::vector<JavaValue>(arguments.begin(), arguments.end())});
}

} // namespace platform
