/*
 * Answers what the view follows and whether it is mirrored by calling one of two file-level hooks,
 * turning an empty or throwing hook into null or false so that callers need only test the result.
 */
#include "client/FollowTransform.h"

#include "foundation/Util.h"

#include <exception>
#include <utility>

namespace {

FollowTransform::GetFollowTransformHook sGetFollowTransform;
FollowTransform::GetOppositeZHook sGetOppositeZ;

} // namespace

// Gives the live hook, not a copy: a reference kept across a replacement shows the new one.
const FollowTransform::GetFollowTransformHook& FollowTransform::getFollowTransform() {
    return sGetFollowTransform;
}

void FollowTransform::getFollowTransform(GetFollowTransformHook hook) {
    sGetFollowTransform = std::move(hook);
}

const FollowTransform::GetOppositeZHook& FollowTransform::getOppositeZ() {
    return sGetOppositeZ;
}

void FollowTransform::getOppositeZ(GetOppositeZHook hook) {
    sGetOppositeZ = std::move(hook);
}

void FollowTransform::Clear() {
    sGetFollowTransform = nullptr;
    sGetOppositeZ = nullptr;
}

engine::Handle<engine::GameObject> FollowTransform::GetFollowTransform() {
    if (!sGetFollowTransform) {
        return nullptr;
    }
    try {
        engine::Handle<engine::GameObject> followed = sGetFollowTransform();
        return followed ? followed : nullptr;
    } catch (...) {
        // The exception ends here, so a failing hook costs its caller one answer and not the rest
        // of its update.
        Util::LogException(std::current_exception());
        return nullptr;
    }
}

bool FollowTransform::GetOppositeZ() {
    if (!sGetOppositeZ) {
        return false;
    }
    try {
        return sGetOppositeZ();
    } catch (...) {
        Util::LogException(std::current_exception());
        return false;
    }
}
