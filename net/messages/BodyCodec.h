#pragma once

// BodyCodec: the protocol-buffers body of a message or record, driven by one field table per class.
//
// A class lists its fields once, in ascending tag order:
//
//   std::span<const FieldEntry<ReqLogin>> ReqLogin::Fields() {
//       static constexpr FieldEntry<ReqLogin> fields[] = {
//           Field<&ReqLogin::version>(1, "version"), Field<&ReqLogin::playerAccount>(2, "playerAccount"),
//           ...};
//       return fields;
//   }
//
// and the member's C++ type chooses its wire form (WireValue below), so the body rules hold in one place:
// - zero numbers, false, the enumeration member 0 and null texts, records and lists are not written; an
//   empty text is written; an empty list writes nothing; an optional int32 is written when it has a value;
// - Fix64, PlayerId and date-time values are always written, as sub-messages;
// - lists are one entry per element (never packed); pairs and dictionary entries are sub-messages with
//   the key at tag 1 and the value at tag 2;
// - an enumeration value that is no member of its enumeration fails the encode and the decode.
// Decoding merges into the object the parameterless constructor made: absent fields keep their values,
// list entries are appended (to a new list when there was none), unknown tags are skipped. Every length
// is checked against the bytes that are left; a malformed body throws BodyError.

#include "combat/match/PlayerId.h"
#include "gamedata/EnumNames.h"
#include "math/Fix64.h"
#include "platform/DateTime.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class LadderLevel;

namespace bodycodec {
using Output = google::protobuf::io::CodedOutputStream;
using Input = google::protobuf::io::CodedInputStream;
using Wire = google::protobuf::internal::WireFormatLite;
using WireType = Wire::WireType;
} // namespace bodycodec

// A body (or a value in it) that cannot be encoded or decoded.
class BodyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that may be null (an absent field) or empty (written with length 0).
using Text = std::optional<std::string>;

template <typename T>
struct FieldEntry {
    int tag;
    std::string_view name;
    void (*write)(bodycodec::Output& out, const T& object, int tag);
    void (*read)(bodycodec::Input& in, T& object, bodycodec::WireType wire);
};

// The field table of a class: T::Fields() unless specialised (records of lower layers).
template <typename T>
struct BodyTable {
    static std::span<const FieldEntry<T>> Fields() { return T::Fields(); }
};
template <>
struct BodyTable<LadderLevel> {
    static std::span<const FieldEntry<LadderLevel>> Fields();
};

// The members of an enumeration that travels in bodies: specialised for every such enumeration with
// its name table (gamedata/EnumNames.h), so a value can be checked for membership.
template <typename E>
struct MsgEnum;

template <typename E>
concept MsgEnumeration = std::is_enum_v<E> && requires {
    MsgEnum<E>::names;
};

template <MsgEnumeration E>
constexpr bool IsEnumMember(E value) {
    return !NameOfEnum(MsgEnum<E>::names, value).empty();
}

// --- the encoding and decoding of a whole body -----------------------------------------------------

namespace bodycodec {

[[noreturn]] void Fail(std::string_view what);
void ExpectWire(WireType got, WireType expected);
void WriteKey(Output& out, int tag, WireType wire);
void WriteLengthDelimited(Output& out, int tag, std::string_view bytes);
// Reads a length prefix and checks it against the bytes left.
int ReadLength(Input& in);
// Runs readFields inside a sub-message of the length read first, and checks it ended cleanly.
template <typename F>
void ReadSubMessage(Input& in, F&& readFields) {
    const int length = ReadLength(in);
    if (!in.IncrementRecursionDepth()) {
        Fail("sub-messages nested too deep");
    }
    const Input::Limit limit = in.PushLimit(length);
    readFields();
    in.PopLimit(limit);
    in.DecrementRecursionDepth();
}
// Reads field keys until the end of the current limit, calling onField(tag, wire) for each; onField
// returns false for a tag it does not know, which is then skipped.
template <typename F>
void ReadFieldKeys(Input& in, F&& onField) {
    for (;;) {
        const std::uint32_t key = in.ReadTag();
        if (key == 0) {
            if (!in.ConsumedEntireMessage()) {
                Fail("malformed field key");
            }
            return;
        }
        const int tag = Wire::GetTagFieldNumber(key);
        const WireType wire = Wire::GetTagWireType(key);
        if (!onField(tag, wire) && !Wire::SkipField(&in, key)) {
            Fail("malformed unknown field");
        }
    }
}

template <typename T>
void WriteFields(Output& out, const T& object) {
    for (const FieldEntry<T>& field : BodyTable<T>::Fields()) {
        field.write(out, object, field.tag);
    }
}

template <typename T>
void ReadFields(Input& in, T& object) {
    const auto fields = BodyTable<T>::Fields();
    ReadFieldKeys(in, [&](int tag, WireType wire) {
        for (const FieldEntry<T>& field : fields) {
            if (field.tag == tag) {
                field.read(in, object, wire);
                return true;
            }
        }
        return false;
    });
}

// Runs write on a coded stream over a fresh buffer and returns the bytes.
template <typename F>
std::string Encode(F&& write) {
    std::string bytes;
    {
        google::protobuf::io::StringOutputStream sink(&bytes);
        Output out(&sink);
        write(out);
    }
    return bytes;
}

} // namespace bodycodec

// The body bytes of an object (no length prefix).
template <typename T>
std::string EncodeBody(const T& object) {
    return bodycodec::Encode([&](bodycodec::Output& out) { bodycodec::WriteFields(out, object); });
}

// Decodes a whole body into `object` (merging into what it holds). Throws BodyError.
template <typename T>
void DecodeBody(std::span<const std::uint8_t> body, T& object) {
    if (body.size() > static_cast<std::size_t>(INT32_MAX)) {
        bodycodec::Fail("body too long");
    }
    bodycodec::Input in(body.data(), static_cast<int>(body.size()));
    const bodycodec::Input::Limit limit = in.PushLimit(static_cast<int>(body.size()));
    bodycodec::ReadFields(in, object);
    in.PopLimit(limit);
}

// --- wire forms of the member types ------------------------------------------------------------------

// WireValue<V>: Write(out, tag, value) writes the field when the body rules say so; Read(in, wire, value)
// reads one occurrence into value. WireElement<E>: the same for list elements, always written.
template <typename V>
struct WireValue;
template <typename E>
struct WireElement;

namespace bodycodec {

void WriteVarintField(Output& out, int tag, std::uint64_t value);
std::uint64_t ReadVarint(Input& in, WireType wire);
std::string ReadText(Input& in, WireType wire);
void WriteInt32(Output& out, int tag, std::int32_t value);

} // namespace bodycodec

template <>
struct WireValue<std::int32_t> {
    static void Write(bodycodec::Output& out, int tag, std::int32_t value) {
        if (value != 0) {
            bodycodec::WriteInt32(out, tag, value);
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::int32_t& value) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bodycodec::ReadVarint(in, wire)));
    }
};

template <>
struct WireValue<std::uint32_t> {
    static void Write(bodycodec::Output& out, int tag, std::uint32_t value) {
        if (value != 0) {
            bodycodec::WriteVarintField(out, tag, value);
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::uint32_t& value) {
        value = static_cast<std::uint32_t>(bodycodec::ReadVarint(in, wire));
    }
};

template <>
struct WireValue<std::int64_t> {
    static void Write(bodycodec::Output& out, int tag, std::int64_t value) {
        if (value != 0) {
            bodycodec::WriteVarintField(out, tag, static_cast<std::uint64_t>(value));
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::int64_t& value) {
        value = static_cast<std::int64_t>(bodycodec::ReadVarint(in, wire));
    }
};

template <>
struct WireValue<bool> {
    static void Write(bodycodec::Output& out, int tag, bool value) {
        if (value) {
            bodycodec::WriteVarintField(out, tag, 1);
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, bool& value) {
        value = bodycodec::ReadVarint(in, wire) != 0;
    }
};

template <>
struct WireValue<float> {
    static void Write(bodycodec::Output& out, int tag, float value);
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, float& value);
};

template <>
struct WireValue<double> {
    static void Write(bodycodec::Output& out, int tag, double value);
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, double& value);
};

template <>
struct WireValue<Text> {
    static void Write(bodycodec::Output& out, int tag, const Text& value) {
        if (value) {
            bodycodec::WriteLengthDelimited(out, tag, *value);
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, Text& value) {
        value = bodycodec::ReadText(in, wire);
    }
};

template <>
struct WireValue<std::string> {
    static void Write(bodycodec::Output& out, int tag, const std::string& value) {
        bodycodec::WriteLengthDelimited(out, tag, value);
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::string& value) {
        value = bodycodec::ReadText(in, wire);
    }
};

// An optional int32: written whenever it has a value, 0 included.
template <>
struct WireValue<std::optional<std::int32_t>> {
    static void Write(bodycodec::Output& out, int tag, const std::optional<std::int32_t>& value) {
        if (value) {
            bodycodec::WriteInt32(out, tag, *value);
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::optional<std::int32_t>& value) {
        std::int32_t v = 0;
        WireValue<std::int32_t>::Read(in, wire, v);
        value = v;
    }
};

template <MsgEnumeration E>
struct WireValue<E> {
    static void Write(bodycodec::Output& out, int tag, E value) {
        if (!IsEnumMember(value)) {
            bodycodec::Fail("enumeration value " + std::to_string(static_cast<long long>(value)) +
                            " is no member");
        }
        WireValue<std::int32_t>::Write(out, tag, static_cast<std::int32_t>(value));
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, E& value) {
        std::int32_t raw = 0;
        WireValue<std::int32_t>::Read(in, wire, raw);
        const E read = static_cast<E>(raw);
        if (!IsEnumMember(read)) {
            bodycodec::Fail("enumeration value " + std::to_string(raw) + " is no member");
        }
        value = read;
    }
};

template <>
struct WireValue<Fix64> {
    static void Write(bodycodec::Output& out, int tag, Fix64 value);
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, Fix64& value);
};

template <>
struct WireValue<PlayerId> {
    static void Write(bodycodec::Output& out, int tag, PlayerId value);
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, PlayerId& value);
};

// A date-time: count (zigzag, tag 1) of the largest exact unit (tag 2) since 1970-01-01; see WireDateTime.h.
template <>
struct WireValue<platform::DateTime> {
    static void Write(bodycodec::Output& out, int tag, const platform::DateTime& value);
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, platform::DateTime& value);
};

// A nested record: null is not written; reading merges into the record held, or a new one.
template <typename R>
struct WireValue<std::shared_ptr<R>> {
    static void Write(bodycodec::Output& out, int tag, const std::shared_ptr<R>& value) {
        if (value) {
            bodycodec::WriteLengthDelimited(out, tag, EncodeBody(*value));
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::shared_ptr<R>& value) {
        bodycodec::ExpectWire(wire, bodycodec::Wire::WIRETYPE_LENGTH_DELIMITED);
        if (!value) {
            value = std::make_shared<R>();
        }
        bodycodec::ReadSubMessage(in, [&] { bodycodec::ReadFields(in, *value); });
    }
};

// A list that may be null. Null and empty write nothing; each element is one entry of the list's tag.
template <typename E>
struct WireValue<std::optional<std::vector<E>>> {
    static void Write(bodycodec::Output& out, int tag, const std::optional<std::vector<E>>& value) {
        if (value) {
            for (const E& element : *value) {
                WireElement<E>::Write(out, tag, element);
            }
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::optional<std::vector<E>>& value) {
        E element{};
        WireElement<E>::Read(in, wire, element);
        if (!value) {
            value.emplace();
        }
        value->push_back(std::move(element));
    }
};

// A dictionary that may be null: one entry sub-message per key (key tag 1, value tag 2). A key read twice
// keeps its last value.
template <typename K, typename V>
struct WireValue<std::optional<std::map<K, V>>> {
    static void Write(bodycodec::Output& out, int tag, const std::optional<std::map<K, V>>& value) {
        if (value) {
            for (const auto& [k, v] : *value) {
                WireElement<std::pair<K, V>>::Write(out, tag, std::pair<K, V>(k, v));
            }
        }
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::optional<std::map<K, V>>& value) {
        std::pair<K, V> entry{};
        WireElement<std::pair<K, V>>::Read(in, wire, entry);
        if (!value) {
            value.emplace();
        }
        (*value)[std::move(entry.first)] = std::move(entry.second);
    }
};

// --- list elements -----------------------------------------------------------------------------------

template <typename R>
struct WireElement<std::shared_ptr<R>> {
    static void Write(bodycodec::Output& out, int tag, const std::shared_ptr<R>& value) {
        if (!value) {
            bodycodec::Fail("null element in a list of records");
        }
        bodycodec::WriteLengthDelimited(out, tag, EncodeBody(*value));
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::shared_ptr<R>& value) {
        WireValue<std::shared_ptr<R>>::Read(in, wire, value);
    }
};

template <>
struct WireElement<std::string> {
    static void Write(bodycodec::Output& out, int tag, const std::string& value) {
        bodycodec::WriteLengthDelimited(out, tag, value);
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::string& value) {
        value = bodycodec::ReadText(in, wire);
    }
};

template <>
struct WireElement<platform::DateTime> {
    static void Write(bodycodec::Output& out, int tag, const platform::DateTime& value) {
        WireValue<platform::DateTime>::Write(out, tag, value);
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, platform::DateTime& value) {
        WireValue<platform::DateTime>::Read(in, wire, value);
    }
};

// A pair: key at tag 1, value at tag 2, each by its own rules (an int 0 is left out, a text always written).
template <typename K, typename V>
struct WireElement<std::pair<K, V>> {
    static void Write(bodycodec::Output& out, int tag, const std::pair<K, V>& value) {
        bodycodec::WriteLengthDelimited(out, tag, bodycodec::Encode([&](bodycodec::Output& entry) {
                                            PairPart<K>::Write(entry, 1, value.first);
                                            PairPart<V>::Write(entry, 2, value.second);
                                        }));
    }
    static void Read(bodycodec::Input& in, bodycodec::WireType wire, std::pair<K, V>& value) {
        bodycodec::ExpectWire(wire, bodycodec::Wire::WIRETYPE_LENGTH_DELIMITED);
        bodycodec::ReadSubMessage(in, [&] {
            bodycodec::ReadFieldKeys(in, [&](int tag, bodycodec::WireType w) {
                if (tag == 1) {
                    PairPart<K>::Read(in, w, value.first);
                    return true;
                }
                if (tag == 2) {
                    PairPart<V>::Read(in, w, value.second);
                    return true;
                }
                return false;
            });
        });
    }

private:
    template <typename P>
    struct PairPart : WireValue<P> {};
};

// --- building a table ----------------------------------------------------------------------------------

template <typename M>
struct MemberTraits;
template <typename C, typename V>
struct MemberTraits<V C::*> {
    using Owner = C;
    using Value = V;
};

// The table entry of the member `Member`, with its tag and its field name (as in the .proto files).
template <auto Member>
constexpr FieldEntry<typename MemberTraits<decltype(Member)>::Owner> Field(int tag, std::string_view name) {
    using Owner = typename MemberTraits<decltype(Member)>::Owner;
    using Value = typename MemberTraits<decltype(Member)>::Value;
    return FieldEntry<Owner>{tag, name,
                             [](bodycodec::Output& out, const Owner& object, int t) {
                                 WireValue<Value>::Write(out, t, object.*Member);
                             },
                             [](bodycodec::Input& in, Owner& object, bodycodec::WireType wire) {
                                 WireValue<Value>::Read(in, wire, object.*Member);
                             }};
}
