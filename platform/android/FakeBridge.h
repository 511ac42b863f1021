#pragma once

// FakeBridge: a scriptable native bridge for tests. It records every call with its arguments in order
// and answers from a script: a value at once, a failure, or "post this answer after N frames", which
// answers nothing at once and later posts a string message to the receiver object and method that
// the call named (the catalogue says which arguments name them). It never posts inside the call
// itself: answers are posted by AdvanceFrame, which the test runs once per frame.
//
//     platform::FakeBridge bridge([](std::string object, std::string method, std::string text) {
//         engine::StringMessages::Post(std::move(object), std::move(method), std::move(text));
//     });
//     bridge.Script(PluginClass::Util, "GetNetworkState", FakeBridge::Reply::Value(std::string("WIFI")));
//     bridge.Script(PluginClass::GoogleAuth, "OAuth",
//                   FakeBridge::Reply::Answer(2, R"({"no":0,"result":false})"));
//
// Calls outside the catalogue, calls whose arguments do not fit it, and calls with no reply scripted
// fail as a missing plugin does (they are recorded all the same). Main thread only.

#include "platform/android/NativeBridge.h"
#include "platform/android/PluginCatalogue.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class FakeBridge final : public NativeBridge {
public:
    // A recorded call; a Java object's construction is recorded with the method name "<init>".
    struct Call {
        std::string className;
        std::string method;
        std::vector<JavaValue> arguments;

        // The argument at `index` as a text or an int; throws std::bad_variant_access otherwise.
        const std::string& Text(std::size_t index) const {
            return std::get<std::string>(arguments.at(index));
        }
        int Int(std::size_t index) const { return std::get<int>(arguments.at(index)); }
    };

    static constexpr std::string_view kConstructor = "<init>";

    // Posts one string message (object name, method name, text).
    using Poster = std::function<void(std::string objectName, std::string method, std::string text)>;
    // Builds an answer's text from the call it answers (to echo a request number, say).
    using AnswerText = std::function<std::string(const Call& call)>;

    class Reply {
    public:
        // Answers at once with `value` (an empty value is Java's null for a text answer).
        static Reply Value(JavaValue value);
        // Fails with JavaException(message).
        static Reply Failure(std::string message);
        // Answers nothing at once; the text is posted after `frames` frames (at least 1).
        static Reply Answer(int frames, std::string text);
        static Reply Answer(int frames, AnswerText text);

    private:
        friend class FakeBridge;
        enum class Kind { Value, Failure, Answer };
        Kind mKind = Kind::Value;
        JavaValue mValue;
        std::string mFailure;
        int mFrames = 1;
        AnswerText mText;
    };

    explicit FakeBridge(Poster poster);

    // The next call of that method gets `reply`; replies queue in the order they are scripted. Throws
    // std::invalid_argument for a method outside the catalogue, a value of the wrong kind, or an answer
    // for a method that is not answered later.
    void Script(std::string_view className, std::string_view method, Reply reply);
    // The reply for every call of that method once its queue is empty.
    void ScriptDefault(std::string_view className, std::string_view method, Reply reply);

    // Every call so far, in order.
    const std::vector<Call>& Calls() const { return mCalls; }
    // The calls of one method, in order.
    std::vector<Call> CallsOf(std::string_view className, std::string_view method) const;
    void ClearCalls() { mCalls.clear(); }

    // One frame has passed: posts the answers that are now due, in the order of their calls.
    void AdvanceFrame();
    // Answers scripted to be posted and not posted yet.
    std::size_t PendingAnswers() const { return mPending.size(); }

    JavaValue CallStatic(std::string_view className, std::string_view method,
                         std::span<const JavaValue> arguments) override;
    std::shared_ptr<const JavaObject> NewObject(std::string_view className,
                                                std::span<const JavaValue> arguments) override;

private:
    struct ScriptedReplies {
        std::vector<Reply> queue; // front first
        std::optional<Reply> fallback;
    };
    struct PendingAnswer {
        int framesLeft;
        std::string objectName;
        std::string method;
        std::string text;
    };

    static const PluginCall& CheckScript(std::string_view className, std::string_view method,
                                         const Reply& reply);

    Poster mPoster;
    std::map<std::string, ScriptedReplies, std::less<>> mScripts; // by "class.method"
    std::vector<Call> mCalls;
    std::vector<PendingAnswer> mPending; // in the order of their calls
};

} // namespace platform
