#pragma once

// MsgOf<T>: the base of every message class T of the catalogue. It encodes and decodes T's body through
// T's field table (BodyCodec.h): SerializeThis sizes the body, writes its length prefix and bytes into
// the envelope's buffer and appends the tail, DeserializeThis makes a T with its parameterless
// constructor, merges the body into it and reads the tail. The two lockstep messages override the tail
// hooks; every other message has no tail. T's number is looked up once per registry and kept.

#include "foundation/Stream.h"
#include "net/messages/BodyCodec.h"
#include "net/messages/Msg.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

struct BodyFieldName {
    int tag;
    std::string_view name;
};

namespace msgbody {

// Reads a length prefix (at most 5 bytes) and then exactly that many bytes; throws BodyError when the
// prefix is malformed or the stream holds fewer bytes. Memory grows only with the bytes actually read.
std::vector<std::uint8_t> ReadDelimited(Stream& stream);

// The thread's buffer for a tail written in place, kept between messages so that it asks for memory
// only while it grows; a nested encode (the buffer in use) gets a buffer of its own.
class TailScratch {
public:
    TailScratch()
        : mKept(!InUse()) {
        if (mKept) {
            InUse() = true;
            mBytes = &Kept();
            mBytes->clear();
        }
    }
    ~TailScratch() {
        if (mKept) {
            InUse() = false;
        }
    }
    TailScratch(const TailScratch&) = delete;
    TailScratch& operator=(const TailScratch&) = delete;

    std::vector<std::uint8_t>& bytes() { return *mBytes; }

private:
    static bool& InUse() {
        thread_local bool inUse = false;
        return inUse;
    }
    static std::vector<std::uint8_t>& Kept() {
        thread_local std::vector<std::uint8_t> kept;
        return kept;
    }

    bool mKept;
    std::vector<std::uint8_t> mOwn;
    std::vector<std::uint8_t>* mBytes = &mOwn;
};

} // namespace msgbody

template <typename T>
class MsgOf : public Msg {
public:
    // The decoding function the registry keeps for T's number. Throws when the envelope's body or tail
    // does not decode; Msg::Deserialize catches and logs.
    static std::shared_ptr<Msg> DeserializeThis(Stream& stream) {
        auto msg = std::make_shared<T>();
        const std::vector<std::uint8_t> body = msgbody::ReadDelimited(stream);
        DecodeBody(std::span<const std::uint8_t>(body), *msg);
        static_cast<MsgOf&>(*msg).ReadTail(stream); // the tail hook, through this base
        return msg;
    }
    // The tags and field names of T's body, in table order (diagnostics, and the tests that hold the
    // table against proto/*.proto).
    static std::vector<BodyFieldName> FieldNames() {
        std::vector<BodyFieldName> names;
        for (const FieldEntry<T>& field : BodyTable<T>::Fields()) {
            names.push_back(BodyFieldName{field.tag, field.name});
        }
        return names;
    }

protected:
    MsgOf() = default;
    MsgOf(const MsgOf&) = default;
    MsgOf& operator=(const MsgOf&) = default;

    // Whether T keeps the empty tail of this base (a class that overrides WriteTail, protected as the
    // hook is, cannot be named from here and so counts as writing one).
    static constexpr bool NoTail() {
        return requires {
            requires std::is_same_v<decltype(&T::WriteTail),
                                    void (MsgOf::*)(std::vector<std::uint8_t>&) const>;
        };
    }

    void SerializeThis(std::vector<std::uint8_t>& out) const final {
        bodycodec::EncodeInto(static_cast<const T&>(*this), [&](std::size_t size) {
            const std::size_t at = out.size();
            out.resize(at + bodycodec::VarintSize(size) + size);
            bodycodec::Writer prefix(out.data() + at, nullptr);
            prefix.Varint(size);
            return prefix.at();
        });
        if constexpr (!NoTail()) {
            WriteTail(out);
        }
    }
    // The size pass and the tail first (either may refuse the message), then the envelope's one write.
    bool SerializeThisInPlace(Stream& stream, std::span<const std::uint8_t> header) const final {
        if constexpr (NoTail()) {
            bodycodec::EncodeInto(static_cast<const T&>(*this), [&](std::size_t size) {
                const std::size_t prefixed = header.size() + bodycodec::VarintSize(size);
                std::uint8_t* at = stream.WriteWindow(prefixed + size);
                std::memcpy(at, header.data(), header.size());
                return bodycodec::Writer::VarintAt(at + header.size(), size);
            });
            return true;
        }
        msgbody::TailScratch tail;
        bodycodec::EncodeInto(static_cast<const T&>(*this), [&](std::size_t size) {
            WriteTail(tail.bytes());
            const std::size_t prefixed = header.size() + bodycodec::VarintSize(size);
            std::uint8_t* at = stream.WriteWindow(prefixed + size + tail.bytes().size());
            std::memcpy(at, header.data(), header.size());
            bodycodec::Writer prefix(at + header.size(), nullptr);
            prefix.Varint(size);
            if (!tail.bytes().empty()) {
                std::memcpy(at + prefixed + size, tail.bytes().data(), tail.bytes().size());
            }
            return prefix.at();
        });
        return true;
    }
    MsgNo BoundNo() const override {
        if (typeid(*this) != typeid(T)) {
            return Msg::BoundNo(); // a class derived from T has a number of its own
        }
        const std::uint64_t generation = RegistryGeneration();
        const std::uint64_t kept = sKeptNo.load(std::memory_order_relaxed);
        if (kept >> 16 == generation) {
            return MsgNo(static_cast<std::uint16_t>(kept & 0xFFFF));
        }
        const MsgNo no = Msg::BoundNo();
        sKeptNo.store(generation << 16 | no.msgNo(), std::memory_order_relaxed);
        return no;
    }
    // Appends the bytes after the body, up to the end of the message. Throws when they cannot be encoded.
    virtual void WriteTail(std::vector<std::uint8_t>& out) const { (void)out; }
    virtual void ReadTail(Stream& stream) { (void)stream; }

private:
    // The registry generation (above 16 bits) and the number it gave T.
    static inline std::atomic<std::uint64_t> sKeptNo{0};
};
