#include "platform/ads/FakePlacementAdNetwork.h"

#include <stdexcept>
#include <utility>

namespace platform {

std::vector<FakePlacementAdNetwork::Call> FakePlacementAdNetwork::CallsOf(std::string_view operation) const {
    std::vector<Call> calls;
    for (const Call& call : mCalls) {
        if (call.operation == operation) {
            calls.push_back(call);
        }
    }
    return calls;
}

std::vector<std::string> FakePlacementAdNetwork::Operations() const {
    std::vector<std::string> names;
    for (const Call& call : mCalls) {
        names.push_back(call.operation);
    }
    return names;
}

void FakePlacementAdNetwork::Record(std::string operation, std::vector<std::string> arguments) {
    mCalls.push_back({std::move(operation), std::move(arguments)});
}

std::string FakePlacementAdNetwork::Initialise(int mode) {
    Record("Initialise", {std::to_string(mode)});
    if (mInitialiseFailure) {
        const std::string message = *std::exchange(mInitialiseFailure, std::nullopt);
        throw std::runtime_error(message);
    }
    return mInitialiseAnswer;
}

void FakePlacementAdNetwork::SetPackageName(std::string_view packageName) {
    Record("SetPackageName", {std::string(packageName)});
}

void FakePlacementAdNetwork::InitTestProfile(const PlacementAdTestProfile& profile) {
    Record("InitTestProfile", {profile.accountId});
    mTestProfile = profile;
}

bool FakePlacementAdNetwork::IsRewardVideoReady() {
    Record("IsRewardVideoReady");
    return mRewardReady;
}

void FakePlacementAdNetwork::ShowRewardVideo(std::string_view placement) {
    Record("ShowRewardVideo", {std::string(placement)});
}

} // namespace platform
