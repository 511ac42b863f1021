#include "engine/HeadlessBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

void HeadlessBackend::Poll(InputState& state) {
    state = mInput;
    mInput.text.clear();
    mInput.scrollDelta = {};
}

const DrawList& HeadlessBackend::GetLastFrame() const {
    static const DrawList kNone;
    return mFrames.empty() ? kNone : mFrames.back();
}

std::vector<DrawItem> HeadlessBackend::FindItems(std::string_view path) const {
    std::vector<DrawItem> found;
    for (const DrawItem& item : GetLastFrame().items) {
        if (item.path == path) {
            found.push_back(item);
        }
    }
    return found;
}

std::vector<SoundEvent> HeadlessBackend::TakeSoundEvents() {
    return std::exchange(mSounds, {});
}

void HeadlessBackend::Submit(const DrawList& frame) {
    if (mFrames.size() < kKeptFrames) {
        mFrames.push_back(frame);
        return;
    }
    // Full: the oldest record becomes the newest and is overwritten in place, so that its items and
    // their strings keep their storage (a steady frame allocates nothing here).
    std::rotate(mFrames.begin(), mFrames.begin() + 1, mFrames.end());
    mFrames.back() = frame;
}

void HeadlessBackend::Submit(std::span<const SoundEvent> events) {
    mSounds.insert(mSounds.end(), events.begin(), events.end());
    if (mSounds.size() > kKeptSoundEvents) {
        mSounds.erase(mSounds.begin(), mSounds.end() - static_cast<std::ptrdiff_t>(kKeptSoundEvents));
    }
}

std::optional<Image> HeadlessBackend::CaptureScreenshot() {
    ++mScreenshots;
    Image image;
    image.width = mSize.width;
    image.height = mSize.height;
    image.rgba.assign(static_cast<std::size_t>(mSize.width) * static_cast<std::size_t>(mSize.height) * 4u, 0);
    return image;
}

bool HeadlessBackend::OpenUrl(std::string_view url) {
    mOpenedUrls.emplace_back(url);
    return true;
}

} // namespace engine
