#include "combat/match/FrameList.h"

#include "combat/match/CommandBytes.h"
#include "foundation/Util.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

void FrameList::AddFrame(std::shared_ptr<Frame> frame) {
    frames.push_back(std::move(frame));
}

void FrameList::AddFrames(std::span<const std::shared_ptr<Frame>> more) {
    frames.insert(frames.end(), more.begin(), more.end());
}

std::vector<std::shared_ptr<Frame>> FrameList::GetFrames(int startFrameIndex, int length) const {
    if (startFrameIndex < 0 || length < 1 || startFrameIndex >= frameCount()) {
        return {};
    }
    const auto begin = frames.begin() + startFrameIndex;
    const auto n = std::min<std::ptrdiff_t>(length, frames.end() - begin);
    return {begin, begin + n};
}

void FrameList::Serialize(Stream& stream, const FrameList& list) {
    try {
        std::vector<std::uint8_t> bytes;
        ByteWriter out(bytes);
        out.I32(list.frameCount());
        for (const std::shared_ptr<Frame>& frame : list.frames) {
            if (frame == nullptr) {
                throw std::invalid_argument("a frame list holds an empty frame");
            }
            Frame::Append(out, *frame);
        }
        stream.Write(bytes);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

std::shared_ptr<FrameList> FrameList::Deserialize(Stream& stream) {
    auto list = std::make_shared<FrameList>();
    std::int32_t count = 0;
    try {
        count = CommandBytes::ReadI32(stream);
    } catch (const std::exception& e) {
        Util::LogException(e);
        return list;
    }
    if (count < 0) {
        Util::LogError("frame list: negative frame count " + std::to_string(count));
        return list;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        Frame::DataEnd end = Frame::DataEnd::No;
        std::shared_ptr<Frame> frame = Frame::Read(stream, end);
        if (end != Frame::DataEnd::BeforeFrame) {
            list->frames.push_back(std::move(frame));
        }
        if (end != Frame::DataEnd::No) {
            Util::LogError("frame list truncated: " + std::to_string(count) + " frames announced, " +
                           std::to_string(list->frameCount()) + " read");
            return list;
        }
    }
    return list;
}
