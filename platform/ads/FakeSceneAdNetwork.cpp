/*
 * Records each call made through the scene-ad interface as an operation name with text arguments,
 * then answers from values a test has set beforehand. Every override goes through Record, so one
 * list holds queries and commands in call order, and the lookups filter that list by name. No
 * override raises an event itself; a test does that separately through Fire or Load.
 */
#include "platform/ads/FakeSceneAdNetwork.h"

#include <stdexcept>
#include <utility>

namespace platform {
namespace {

std::string Text(double value) {
    // std::to_string writes six decimals, so 0.99 arrives as 0.990000 and leaves as 0.99. For 100
    // the text is 100.000000, and the point stops the trimming before it reaches the zeros of the
    // whole part.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    // A whole number such as 5 is now "5.", so the bare point goes too.
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

bool IsParameterRead(const std::string& operation) {
    // Matches by suffix, so a new operation whose name ends this way would also drop out of
    // Operations.
    return operation.ends_with("Parameter");
}

} // namespace

std::vector<FakeSceneAdNetwork::Call> FakeSceneAdNetwork::CallsOf(std::string_view operation) const {
    std::vector<Call> calls;
    for (const Call& call : mCalls) {
        if (call.operation == operation) {
            // Copies the call, so the result stays valid after ClearCalls or further recording.
            calls.push_back(call);
        }
    }
    return calls;
}

std::vector<std::string> FakeSceneAdNetwork::Operations() const {
    std::vector<std::string> names;
    for (const Call& call : mCalls) {
        if (!IsParameterRead(call.operation)) {
            names.push_back(call.operation);
        }
    }
    return names;
}

void FakeSceneAdNetwork::Record(std::string operation, std::vector<std::string> arguments) {
    mCalls.push_back({std::move(operation), std::move(arguments)});
}

void FakeSceneAdNetwork::SetDebugMode(bool on) {
    Record("SetDebugMode", {on ? "true" : "false"});
}

void FakeSceneAdNetwork::Initialise(std::string_view appKey) {
    Record("Initialise", {std::string(appKey)});
    if (mInitialiseFailure) {
        // Emptying the script before the throw makes the failure happen once: a second Initialise
        // returns normally unless it is scripted again.
        const std::string message = *std::exchange(mInitialiseFailure, std::nullopt);
        throw std::runtime_error(message);
    }
}

void FakeSceneAdNetwork::TagPayingLevel(SceneAdPayingLevel level, std::string_view currency, double amount,
                                        double totalAmount) {
    const char* name = level == SceneAdPayingLevel::MediumPayer ? "MediumPayer" : "?";
    Record("TagPayingLevel", {name, std::string(currency), Text(amount), Text(totalAmount)});
}

void FakeSceneAdNetwork::Preload() {
    Record("Preload");
}

bool FakeSceneAdNetwork::CanShowAdScene(std::string_view adScene) {
    Record("CanShowAdScene", {std::string(adScene)});
    // One flag answers for whichever scene is asked about; the scene name only reaches the record.
    return mCanShow;
}

std::string FakeSceneAdNetwork::CrossPromotionImagePath(std::string_view adScene) {
    Record("CrossPromotionImagePath", {std::string(adScene)});
    return mImagePath;
}

void FakeSceneAdNetwork::ShowCrossPromotionView(std::string_view adScene) {
    Record("ShowCrossPromotionView", {std::string(adScene)});
}

void FakeSceneAdNetwork::ReportCrossPromotionViewClosed(std::string_view adScene) {
    Record("ReportCrossPromotionViewClosed", {std::string(adScene)});
}

void FakeSceneAdNetwork::ShowAdScene(std::string_view adScene) {
    Record("ShowAdScene", {std::string(adScene)});
}

int FakeSceneAdNetwork::IntParameter(std::string_view adScene, std::string_view name, int fallback) {
    // The fallback is left out of the record, so a test can check only the scene and the name.
    Record("IntParameter", {std::string(adScene), std::string(name)});
    return fallback;
}

float FakeSceneAdNetwork::FloatParameter(std::string_view adScene, std::string_view name, float fallback) {
    Record("FloatParameter", {std::string(adScene), std::string(name)});
    return fallback;
}

std::string FakeSceneAdNetwork::StringParameter(std::string_view adScene, std::string_view name,
                                                std::string_view fallback) {
    Record("StringParameter", {std::string(adScene), std::string(name)});
    return std::string(fallback);
}

} // namespace platform
