#pragma once

// MsgOf<T>: the base of every message class T of the catalogue. It encodes and decodes T's body through
// T's field table (BodyCodec.h): SerializeThis writes the body's length prefix and bytes and then the
// tail, DeserializeThis makes a T with its parameterless constructor, merges the body into it and reads
// the tail. The two lockstep messages override the tail hooks; every other message has no tail.

#include "net/messages/BodyCodec.h"
#include "net/messages/Msg.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct BodyFieldName {
    int tag;
    std::string_view name;
};

namespace msgbody {

// The varint length prefix and the body bytes.
void WriteDelimited(Stream& stream, std::string_view body);
// Reads a length prefix (at most 5 bytes) and then exactly that many bytes; throws BodyError when the
// prefix is malformed or the stream holds fewer bytes. Memory grows only with the bytes actually read.
std::vector<std::uint8_t> ReadDelimited(Stream& stream);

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

    void SerializeThis(Stream& stream) const final {
        msgbody::WriteDelimited(stream, EncodeBody(static_cast<const T&>(*this)));
        WriteTail(stream);
    }
    // The bytes after the body, up to the end of the message.
    virtual void WriteTail(Stream& stream) const { (void)stream; }
    virtual void ReadTail(Stream& stream) { (void)stream; }
};
