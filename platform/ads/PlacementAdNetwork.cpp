/*
 * Stores the client's callbacks and passes reported events on to them. The setters overwrite a
 * slot, and the report methods all go through CallCopy, whose result tells the reporting form
 * whether a callback ran.
 */
#include "platform/ads/PlacementAdNetwork.h"

#include <utility>

namespace platform {
namespace {

// Calls a copy of `callback` (it may set its own slot again); false when it is empty.
template <typename F, typename... A>
bool CallCopy(const F& callback, const A&... arguments) {
    if (!callback) {
        return false;
    }
    // Assigning to a std::function destroys the callable it held, so without this copy a callback
    // that replaces itself would lose its captures while still running.
    const F copy = callback;
    copy(arguments...);
    return true;
}

} // namespace

void PlacementAdNetwork::SetInitCallback(InitCallback callback) {
    mInitCallback = std::move(callback);
}

void PlacementAdNetwork::SetCallback(PlacementAdEvent event, Callback callback) {
    mCallbacks[event] = std::move(callback);
}

void PlacementAdNetwork::SetRewardVideoLoadCallbacks(LoadCallback loaded, LoadCallback failed) {
    mLoaded = std::move(loaded);
    mLoadFailed = std::move(failed);
}

bool PlacementAdNetwork::ReportInit(bool succeeded, const std::string& text) const {
    return CallCopy(mInitCallback, succeeded, text);
}

bool PlacementAdNetwork::Report(PlacementAdEvent event, const std::string& placement,
                                const std::string& text) const {
    const auto found = mCallbacks.find(event);
    // An event set to an empty callback still has a map entry, so finding one is not enough and
    // CallCopy tests it again.
    return found != mCallbacks.end() && CallCopy(found->second, placement, text);
}

bool PlacementAdNetwork::ReportRewardVideoLoaded(const std::string& text) const {
    return CallCopy(mLoaded, text);
}

bool PlacementAdNetwork::ReportRewardVideoLoadFailed(const std::string& text) const {
    return CallCopy(mLoadFailed, text);
}

} // namespace platform
