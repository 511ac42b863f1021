#pragma once

// BodyReader: the bounded reader the body decoder reads through, a small value over the body's bytes.
//
// It keeps the reading rules of protobuf's CodedInputStream over an array, which the decoder used
// before and which a differential test still holds it against: varints of up to ten bytes (a tag or a
// length keeps the low 32 bits), reads bounded by the innermost length pushed as a limit, a clean end
// only where the limit is reached between fields, unknown fields of every wire type skipped (groups up
// to their matching end, nested), and at most 100 levels of sub-messages and groups together.

#include <google/protobuf/wire_format_lite.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace bodycodec {

class BodyReader {
public:
    // The end of the enclosing limit, given back by PopLimit.
    using Limit = const std::uint8_t*;

    static constexpr int kRecursionLimit = 100;

    BodyReader(const std::uint8_t* data, int size)
        : mAt(data)
        , mEnd(data + size) {}

    // The next field's key, or 0 at the end of the limit (a clean end) or for a malformed key.
    [[gnu::always_inline]] std::uint32_t ReadTag() {
        if (mAt < mEnd && *mAt < 0x80) {
            mCleanEnd = false;
            return mLastTag = *mAt++;
        }
        return mLastTag = ReadTagSlow();
    }
    // Whether the last key read was 0 because the limit was reached.
    bool ConsumedEntireMessage() const { return mCleanEnd; }
    bool LastTagWas(std::uint32_t tag) const { return mLastTag == tag; }

    [[gnu::always_inline]] bool ReadVarint64(std::uint64_t* value) {
        if (mAt < mEnd && *mAt < 0x80) {
            *value = *mAt++;
            return true;
        }
        return ReadVarintSlow(value);
    }
    [[gnu::always_inline]] bool ReadVarint32(std::uint32_t* value) {
        std::uint64_t wide = 0;
        if (!ReadVarint64(&wide)) {
            return false;
        }
        *value = static_cast<std::uint32_t>(wide);
        return true;
    }
    bool ReadLittleEndian32(std::uint32_t* value) {
        if (mEnd - mAt < 4) {
            return false;
        }
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = v << 8 | mAt[i];
        }
        mAt += 4;
        *value = v;
        return true;
    }
    bool ReadLittleEndian64(std::uint64_t* value) {
        if (mEnd - mAt < 8) {
            return false;
        }
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) {
            v = v << 8 | mAt[i];
        }
        mAt += 8;
        *value = v;
        return true;
    }
    bool ReadString(std::string* text, int length) {
        if (length < 0 || length > BytesUntilLimit()) {
            return false;
        }
        text->assign(reinterpret_cast<const char*>(mAt), static_cast<std::size_t>(length));
        mAt += length;
        return true;
    }
    bool Skip(int count) {
        if (count < 0 || count > BytesUntilLimit()) {
            return false;
        }
        mAt += count;
        return true;
    }

    int BytesUntilLimit() const { return static_cast<int>(mEnd - mAt); }
    // Bounds the reads to the next `length` bytes (never past the enclosing limit).
    [[gnu::always_inline]] Limit PushLimit(int length) {
        const Limit outer = mEnd;
        if (length >= 0 && length < mEnd - mAt) {
            mEnd = mAt + length;
        }
        return outer;
    }
    [[gnu::always_inline]] void PopLimit(Limit outer) {
        mEnd = outer;
        mCleanEnd = false;
    }

    [[gnu::always_inline]] bool IncrementRecursionDepth() { return --mBudget >= 0; }
    [[gnu::always_inline]] void DecrementRecursionDepth() {
        if (mBudget < kRecursionLimit) {
            ++mBudget;
        }
    }

private:
    bool ReadVarintSlow(std::uint64_t* value) {
        const std::uint8_t* at = mAt;
        const std::uint8_t* stop = mEnd - at > 10 ? at + 10 : mEnd;
        std::uint64_t result = 0;
        for (int shift = 0; at < stop; shift += 7) {
            const std::uint8_t byte = *at++;
            result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80) {
                mAt = at;
                *value = result;
                return true;
            }
        }
        return false;
    }
    std::uint32_t ReadTagSlow() {
        if (mAt == mEnd) {
            mCleanEnd = true;
            return 0;
        }
        mCleanEnd = false;
        std::uint64_t key = 0;
        if (!ReadVarintSlow(&key)) {
            return 0;
        }
        return static_cast<std::uint32_t>(key);
    }

    const std::uint8_t* mAt;
    const std::uint8_t* mEnd;
    std::uint32_t mLastTag = 0;
    int mBudget = kRecursionLimit;
    bool mCleanEnd = false;
};

bool SkipGroupFields(BodyReader& in);

// Skips the field whose key was just read; false when it is malformed (field number 0, an end of group
// out of place, a wire type that does not exist).
inline bool SkipField(BodyReader& in, std::uint32_t key) {
    using Wire = google::protobuf::internal::WireFormatLite;
    if (Wire::GetTagFieldNumber(key) == 0) { // no field has the number 0
        return false;
    }
    switch (Wire::GetTagWireType(key)) {
    case Wire::WIRETYPE_VARINT: {
        std::uint64_t value = 0;
        return in.ReadVarint64(&value);
    }
    case Wire::WIRETYPE_FIXED64:
        return in.Skip(8);
    case Wire::WIRETYPE_LENGTH_DELIMITED: {
        std::uint32_t length = 0;
        return in.ReadVarint32(&length) && in.Skip(static_cast<int>(length));
    }
    case Wire::WIRETYPE_START_GROUP:
        if (!in.IncrementRecursionDepth() || !SkipGroupFields(in)) {
            return false;
        }
        in.DecrementRecursionDepth();
        return in.LastTagWas(Wire::MakeTag(Wire::GetTagFieldNumber(key), Wire::WIRETYPE_END_GROUP));
    case Wire::WIRETYPE_FIXED32:
        return in.Skip(4);
    default:
        return false;
    }
}

// The fields of a group up to its end (or the end of the limit, which the caller then refuses).
inline bool SkipGroupFields(BodyReader& in) {
    using Wire = google::protobuf::internal::WireFormatLite;
    for (;;) {
        const std::uint32_t key = in.ReadTag();
        if (key == 0 || Wire::GetTagWireType(key) == Wire::WIRETYPE_END_GROUP) {
            return true;
        }
        if (!SkipField(in, key)) {
            return false;
        }
    }
}

} // namespace bodycodec
