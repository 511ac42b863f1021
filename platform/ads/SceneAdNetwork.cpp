#include "platform/ads/SceneAdNetwork.h"

#include <utility>

namespace platform {

void SceneAdNetwork::SetCallback(SceneAdEvent event, Callback callback) {
    mCallbacks[event] = std::move(callback);
}

bool SceneAdNetwork::Report(SceneAdEvent event, const std::string& text) const {
    const auto found = mCallbacks.find(event);
    if (found == mCallbacks.end() || !found->second) {
        return false;
    }
    // A copy: the callback may set the event's callback again.
    const Callback callback = found->second;
    callback(text);
    return true;
}

} // namespace platform
