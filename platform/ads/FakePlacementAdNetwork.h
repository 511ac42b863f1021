#pragma once

// FakePlacementAdNetwork: a scriptable placement-based package for tests. It records every operation
// with its arguments in order, answers from its script (whether a reward video is ready, the
// initialisation's answer, an initialisation that throws) and reports only the events the test fires,
// at the moment it fires them, as the package does on the phone:
//
//     platform::FakePlacementAdNetwork ads;
//     ads.LoadRewardVideo();                          // a reward video is loaded ...
//     ads.SetRewardReady(true);                       // ... and ready
//     ads.Fire(platform::PlacementAdEvent::RewardVideoGiven, "adtoreward1");
//     ads.Fire(platform::PlacementAdEvent::RewardVideoClosed, "adtoreward1");
//
// Main thread only.

#include "platform/ads/PlacementAdNetwork.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class FakePlacementAdNetwork final : public PlacementAdNetwork {
public:
    struct Call {
        std::string operation; // the operation's name, "ShowRewardVideo"
        std::vector<std::string> arguments;
    };

    // Script.
    void SetRewardReady(bool ready) { mRewardReady = ready; }
    void SetInitialiseAnswer(std::string answer) { mInitialiseAnswer = std::move(answer); }
    // The next Initialise throws std::runtime_error(message) (after it is recorded).
    void ThrowOnInitialise(std::string message) { mInitialiseFailure = std::move(message); }

    // Report the events as the package would; false when the client set no callback for it.
    bool FireInit(bool succeeded, const std::string& text = {}) const { return ReportInit(succeeded, text); }
    bool Fire(PlacementAdEvent event, const std::string& placement = {}, const std::string& text = {}) const {
        return Report(event, placement, text);
    }
    bool LoadRewardVideo(const std::string& text = {}) const { return ReportRewardVideoLoaded(text); }
    bool FailRewardVideoLoad(const std::string& text = {}) const { return ReportRewardVideoLoadFailed(text); }

    const std::vector<Call>& Calls() const { return mCalls; }
    std::vector<Call> CallsOf(std::string_view operation) const;
    std::size_t Count(std::string_view operation) const { return CallsOf(operation).size(); }
    // The operations' names in order.
    std::vector<std::string> Operations() const;
    void ClearCalls() { mCalls.clear(); }
    // The profile of the latest InitTestProfile.
    const std::optional<PlacementAdTestProfile>& testProfile() const { return mTestProfile; }

    std::string Initialise(int mode) override;
    void SetPackageName(std::string_view packageName) override;
    void InitTestProfile(const PlacementAdTestProfile& profile) override;
    bool IsRewardVideoReady() override;
    void ShowRewardVideo(std::string_view placement) override;

private:
    void Record(std::string operation, std::vector<std::string> arguments = {});

    bool mRewardReady = false;
    std::string mInitialiseAnswer = "0";
    std::optional<std::string> mInitialiseFailure;
    std::optional<PlacementAdTestProfile> mTestProfile;
    std::vector<Call> mCalls;
};

} // namespace platform
