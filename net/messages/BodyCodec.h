#pragma once

// BodyCodec: the protocol-buffers body of a message or record, driven by one field table per class.
//
// A class lists its fields once, in ascending tag order:
//
//   BodyFields<ReqLogin> ReqLogin::Fields() {
//       static constexpr FieldEntry<ReqLogin> fields[] = {
//           Field<&ReqLogin::version>(1, "version"), Field<&ReqLogin::playerAccount>(2, "playerAccount"),
//           ...};
//       return CompiledFields<fields>();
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
// is checked against the bytes that are left; a malformed body throws BodyError. Bodies are read through
// BodyReader (BodyReader.h), which keeps protobuf's reading rules; the decoder is also instantiated for
// protobuf's CodedInputStream, which a test holds it against.

// Encoding is two passes over the object, as generated protobuf code does it: a size pass that computes
// every field's bytes (and checks every rule, so a refused value throws before anything is written) and
// records the size of each nested record, list element and entry (and the unit a date-time was reduced
// to) in the order met; then one write into a buffer of exactly that size, which takes them back in the
// same order. The buffer is the only memory an encode asks for. A table defined as a static constexpr
// array returns CompiledFields<fields>(): both passes are then made from it at compile time, one straight
// run of its fields with no loop or switch over the table, and so is its decoding, which compares each key
// with the table's constant tags and reads the field inline.

#include "combat/match/PlayerId.h"
#include "gamedata/EnumNames.h"
#include "math/Fix64.h"
#include "net/messages/BodyReader.h"
#include "platform/DateTime.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// The reader bodies are decoded through, and protobuf's own reader it is held against (the decoder
// is instantiated for both; see DecodeBody).
using Input = BodyReader;
using CodedInput = google::protobuf::io::CodedInputStream;
using Wire = google::protobuf::internal::WireFormatLite;
using WireType = Wire::WireType;
class Sizer;
class Writer;
} // namespace bodycodec

// A body (or a value in it) that cannot be encoded or decoded.
class BodyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that may be null (an absent field) or empty (written with length 0).
using Text = std::optional<std::string>;

// The member types a field table encodes inline, without calling the entry's functions (every other
// type goes through them).
enum class ScalarKind : std::uint8_t { None, Int32, UInt32, Int64, Bool, String, OptionalText };

// The member of an inline kind, by the kind's type.
template <typename T>
union ScalarMember {
    std::nullptr_t none;
    std::int32_t T::*int32;
    std::uint32_t T::*uint32;
    std::int64_t T::*int64;
    bool T::*boolean;
    std::string T::*string;
    Text T::*text;
};

template <typename T>
struct FieldEntry {
    using Owner = T;

    int tag;
    std::string_view name;
    // The bytes of the field (0 when the body rules leave it out); throws for a value they refuse.
    std::size_t (*size)(bodycodec::Sizer& sizer, const T& object, int tag);
    // Writes what size counted; only called after size, on the same object.
    void (*write)(bodycodec::Writer& out, const T& object, int tag);
    void (*read)(bodycodec::Input& in, T& object, bodycodec::WireType wire);
    void (*readCoded)(bodycodec::CodedInput& in, T& object, bodycodec::WireType wire);
    // For the inline kinds, the member and the bytes of the field's key.
    ScalarKind kind = ScalarKind::None;
    std::uint8_t keySize = 0;
    ScalarMember<T> member = {nullptr};
};

// A class's field table, with the two encoding passes compiled from it when the table is known at
// compile time (see CompiledFields below; null for a table built at run time, which is then walked).
template <typename T>
struct BodyFields {
    std::span<const FieldEntry<T>> fields;
    std::size_t (*size)(bodycodec::Sizer& sizer, const T& object) = nullptr;
    void (*write)(bodycodec::Writer& out, const T& object) = nullptr;
    // Reads the fields of a body (or sub-message) up to the end of the current limit.
    void (*read)(bodycodec::Input& in, T& object) = nullptr;

    constexpr BodyFields() = default;
    constexpr BodyFields(std::span<const FieldEntry<T>> fields_,
                         std::size_t (*size_)(bodycodec::Sizer&, const T&) = nullptr,
                         void (*write_)(bodycodec::Writer&, const T&) = nullptr,
                         void (*read_)(bodycodec::Input&, T&) = nullptr)
        : fields(fields_)
        , size(size_)
        , write(write_)
        , read(read_) {}
};

// The field table of a class: T::Fields() (a BodyFields or a plain span of entries) unless specialised
// (records of lower layers).
template <typename T>
struct BodyTable {
    static BodyFields<T> Table() { return BodyFields<T>(T::Fields()); }
    static std::span<const FieldEntry<T>> Fields() { return Table().fields; }
};
template <>
struct BodyTable<LadderLevel> {
    static BodyFields<LadderLevel> Table();
    static std::span<const FieldEntry<LadderLevel>> Fields() { return Table().fields; }
};

// The members of an enumeration that travels in bodies: specialised for every such enumeration with
// its name table (gamedata/EnumNames.h), so a value can be checked for membership.
template <typename E>
struct MsgEnum;

template <typename E>
concept MsgEnumeration = std::is_enum_v<E> && requires {
    MsgEnum<E>::names;
};

namespace bodycodec {

// The members of E between 0 and 63 as bits, and whether every member is one of them.
template <MsgEnumeration E>
constexpr std::pair<std::uint64_t, bool> MemberBits() {
    std::uint64_t bits = 0;
    bool all = true;
    for (const auto& entry : MsgEnum<E>::names) {
        const auto raw = static_cast<long long>(entry.value);
        if (raw >= 0 && raw < 64) {
            bits |= std::uint64_t{1} << raw;
        } else {
            all = false;
        }
    }
    return {bits, all};
}

} // namespace bodycodec

template <MsgEnumeration E>
constexpr bool IsEnumMember(E value) {
    constexpr auto bits = bodycodec::MemberBits<E>();
    const auto raw = static_cast<long long>(value);
    if (raw >= 0 && raw < 64) {
        return ((bits.first >> raw) & 1u) != 0;
    }
    return !bits.second && !NameOfEnum(MsgEnum<E>::names, value).empty();
}

// --- the two encoding passes -------------------------------------------------------------------------

namespace bodycodec {

[[noreturn]] void Fail(std::string_view what);

[[gnu::always_inline]] constexpr std::size_t VarintSize(std::uint64_t value) {
    return (static_cast<std::size_t>(std::bit_width(value | 1)) * 9 + 64) / 64;
}
[[gnu::always_inline]] constexpr std::size_t KeySize(int tag) {
    return VarintSize(static_cast<std::uint64_t>(static_cast<std::uint32_t>(tag) << 3));
}
// An int32 travels sign-extended to 64 bits (ten bytes when negative).
constexpr std::size_t Int32Size(std::int32_t value) {
    return VarintSize(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}
// A length-delimited field of `length` bytes: key, length and contents.
[[gnu::always_inline]] constexpr std::size_t DelimitedSize(int tag, std::size_t length) {
    return KeySize(tag) + VarintSize(length) + length;
}

// The size pass: keeps the size of every nested record, list element and entry, in the order met.
class Sizer {
public:
    explicit Sizer(std::vector<std::uint32_t>& sizes)
        : mSizes(sizes) {}

    // A nested value about to be sized: its place comes before those of the values inside it.
    [[gnu::always_inline]] std::size_t Open() {
        mSizes.push_back(0);
        return mSizes.size() - 1;
    }
    // Keeps the nested value's size and returns the bytes of its whole field.
    [[gnu::always_inline]] std::size_t Close(std::size_t place, int tag, std::size_t length) {
        if (length > static_cast<std::size_t>(INT32_MAX)) {
            Fail("field too long");
        }
        mSizes[place] = static_cast<std::uint32_t>(length);
        return DelimitedSize(tag, length);
    }
    // Keeps a value the write pass takes back at the same point (what a value was reduced to).
    void Keep(std::uint32_t value) { mSizes.push_back(value); }

private:
    std::vector<std::uint32_t>& mSizes;
};

// The write pass, into a buffer the size pass measured.
class Writer {
public:
    Writer(std::uint8_t* at, const std::uint32_t* sizes)
        : mAt(at)
        , mSizes(sizes) {}

    // The writes go through a local copy of the position: a byte stored through it could otherwise be
    // the position itself for all the compiler knows, which is then reloaded after every byte.
    [[gnu::always_inline]] static std::uint8_t* VarintAt(std::uint8_t* at, std::uint64_t value) {
        while (value >= 0x80) {
            *at++ = static_cast<std::uint8_t>(value | 0x80);
            value >>= 7;
        }
        *at++ = static_cast<std::uint8_t>(value);
        return at;
    }
    [[gnu::always_inline]] static constexpr std::uint64_t KeyOf(int tag, WireType wire) {
        return static_cast<std::uint64_t>((static_cast<std::uint32_t>(tag) << 3) |
                                          static_cast<std::uint32_t>(wire));
    }
    [[gnu::always_inline]] void Varint(std::uint64_t value) { mAt = VarintAt(mAt, value); }
    [[gnu::always_inline]] void Key(int tag, WireType wire) { mAt = VarintAt(mAt, KeyOf(tag, wire)); }
    // A varint field: key and value.
    [[gnu::always_inline]] void VarintField(int tag, std::uint64_t value) {
        mAt = VarintAt(VarintAt(mAt, KeyOf(tag, Wire::WIRETYPE_VARINT)), value);
    }
    void Raw(const void* bytes, std::size_t length) {
        if (length != 0) {
            std::memcpy(mAt, bytes, length);
            mAt += length;
        }
    }
    void LittleEndian32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i, value >>= 8) {
            *mAt++ = static_cast<std::uint8_t>(value);
        }
    }
    void LittleEndian64(std::uint64_t value) {
        for (int i = 0; i < 8; ++i, value >>= 8) {
            *mAt++ = static_cast<std::uint8_t>(value);
        }
    }
    // The key and length of the next nested value the size pass kept.
    [[gnu::always_inline]] void Open(int tag) {
        mAt = VarintAt(VarintAt(mAt, KeyOf(tag, Wire::WIRETYPE_LENGTH_DELIMITED)), *mSizes++);
    }
    // The value the size pass kept at this point.
    std::uint32_t Take() { return *mSizes++; }
    [[gnu::always_inline]] void Delimited(int tag, std::string_view bytes) {
        std::uint8_t* at = VarintAt(VarintAt(mAt, KeyOf(tag, Wire::WIRETYPE_LENGTH_DELIMITED)), bytes.size());
        if (!bytes.empty()) {
            std::memcpy(at, bytes.data(), bytes.size());
        }
        mAt = at + bytes.size();
    }

    std::uint8_t* at() const { return mAt; }
    void MoveTo(std::uint8_t* at) { mAt = at; }

private:
    std::uint8_t* mAt;
    const std::uint32_t* mSizes;
};

inline std::uint64_t SignExtended(std::int32_t value) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

[[gnu::always_inline]] inline std::size_t TextSize(int tag, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        Fail("field too long");
    }
    return DelimitedSize(tag, text.size());
}

// GCC follows the cases of kinds a small class has no member of, and warns of reads past its end that
// never run.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"

// The bytes of a field of an inline kind (by the same rules as its WireValue below).
template <typename T>
[[gnu::always_inline]] inline std::size_t SizeScalar(const FieldEntry<T>& field, const T& object) {
    switch (field.kind) {
    case ScalarKind::Int32: {
        const std::int32_t value = object.*field.member.int32;
        return value != 0 ? field.keySize + VarintSize(SignExtended(value)) : 0;
    }
    case ScalarKind::UInt32: {
        const std::uint32_t value = object.*field.member.uint32;
        return value != 0 ? field.keySize + VarintSize(value) : 0;
    }
    case ScalarKind::Int64: {
        const std::int64_t value = object.*field.member.int64;
        return value != 0 ? field.keySize + VarintSize(static_cast<std::uint64_t>(value)) : 0;
    }
    case ScalarKind::Bool:
        return object.*field.member.boolean ? field.keySize + 1u : 0u;
    case ScalarKind::String:
        return TextSize(field.tag, object.*field.member.string);
    case ScalarKind::OptionalText: {
        const Text& value = object.*field.member.text;
        return value ? TextSize(field.tag, *value) : 0;
    }
    case ScalarKind::None:
        break;
    }
    return 0;
}

template <typename T>
[[gnu::always_inline]] inline void WriteScalar(Writer& out, const FieldEntry<T>& field, const T& object) {
    switch (field.kind) {
    case ScalarKind::Int32:
        if (const std::int32_t value = object.*field.member.int32; value != 0) {
            out.VarintField(field.tag, SignExtended(value));
        }
        return;
    case ScalarKind::UInt32:
        if (const std::uint32_t value = object.*field.member.uint32; value != 0) {
            out.VarintField(field.tag, value);
        }
        return;
    case ScalarKind::Int64:
        if (const std::int64_t value = object.*field.member.int64; value != 0) {
            out.VarintField(field.tag, static_cast<std::uint64_t>(value));
        }
        return;
    case ScalarKind::Bool:
        if (object.*field.member.boolean) {
            out.VarintField(field.tag, 1);
        }
        return;
    case ScalarKind::String:
        out.Delimited(field.tag, object.*field.member.string);
        return;
    case ScalarKind::OptionalText:
        if (const Text& value = object.*field.member.text; value) {
            out.Delimited(field.tag, *value);
        }
        return;
    case ScalarKind::None:
        return;
    }
}

#pragma GCC diagnostic pop

template <typename T>
std::size_t SizeWith(const BodyFields<T>& table, Sizer& sizer, const T& object) {
    if (table.size != nullptr) {
        return table.size(sizer, object);
    }
    std::size_t size = 0;
    for (const FieldEntry<T>& field : table.fields) {
        size +=
            field.kind != ScalarKind::None ? SizeScalar(field, object) : field.size(sizer, object, field.tag);
    }
    return size;
}

template <typename T>
void WriteWith(const BodyFields<T>& table, Writer& out, const T& object) {
    if (table.write != nullptr) {
        table.write(out, object);
        return;
    }
    for (const FieldEntry<T>& field : table.fields) {
        if (field.kind != ScalarKind::None) {
            WriteScalar(out, field, object);
        } else {
            field.write(out, object, field.tag);
        }
    }
}

// A class's table, taken from it once (a nested record then costs no call for its table).
template <typename T>
const BodyFields<T>& TableOf() {
    static const BodyFields<T> table = BodyTable<T>::Table();
    return table;
}

template <typename T>
std::size_t SizeFields(Sizer& sizer, const T& object) {
    return SizeWith(TableOf<T>(), sizer, object);
}

template <typename T>
void WriteFields(Writer& out, const T& object) {
    WriteWith(TableOf<T>(), out, object);
}

// The passes over a table known at compile time: one straight run of its fields, each entry's kind,
// member, tag and functions constants, so there is no loop or switch over the table and an entry's own
// function is called directly (and inlined).
template <const auto& Table, std::size_t... I>
std::size_t SizeCompiled(Sizer& sizer, const typename std::remove_cvref_t<decltype(Table[0])>::Owner& object,
                         std::index_sequence<I...>) {
    std::size_t size = 0;
    (
        [&] {
            constexpr const auto& field = Table[I];
            if constexpr (field.kind != ScalarKind::None) {
                size += SizeScalar(field, object);
            } else {
                size += field.size(sizer, object, field.tag);
            }
        }(),
        ...);
    return size;
}

template <const auto& Table, std::size_t... I>
void WriteCompiled(Writer& out, const typename std::remove_cvref_t<decltype(Table[0])>::Owner& object,
                   std::index_sequence<I...>) {
    // The position stays in a local between fields; the writer holds it only around an entry's function.
    std::uint8_t* at = out.at();
    (
        [&] {
            constexpr const auto& field = Table[I];
            if constexpr (field.kind != ScalarKind::None) {
                Writer local(at, nullptr);
                WriteScalar(local, field, object);
                at = local.at();
            } else {
                out.MoveTo(at);
                field.write(out, object, field.tag);
                at = out.at();
            }
        }(),
        ...);
    out.MoveTo(at);
}

// The read over a table known at compile time: each key's tag compared with the table's constant tags
// (which the compiler may turn into a jump), the entry's read called directly (and inlined).
template <const auto& Table, std::size_t... I>
void ReadCompiled(Input& in, typename std::remove_cvref_t<decltype(Table[0])>::Owner& object,
                  std::index_sequence<I...>);

// The sizes of one encode, on a list the thread keeps (an encode inside another one appends after it
// and gives its part back).
inline std::vector<std::uint32_t>& ThreadSizes() {
    thread_local std::vector<std::uint32_t> sizes;
    return sizes;
}

class EncodeSizes {
public:
    EncodeSizes()
        : mSizes(ThreadSizes())
        , mMark(mSizes.size()) {}
    ~EncodeSizes() { mSizes.resize(mMark); }
    EncodeSizes(const EncodeSizes&) = delete;
    EncodeSizes& operator=(const EncodeSizes&) = delete;

    Sizer sizer() { return Sizer(mSizes); }
    Writer writer(std::uint8_t* at) const { return Writer(at, mSizes.data() + mMark); }

private:
    std::vector<std::uint32_t>& mSizes;
    std::size_t mMark;
};

// A whole body: its size, then `place(size)` gives the buffer to write it to.
template <typename T, typename Place>
void EncodeInto(const T& object, Place&& place) {
    const BodyFields<T> table = BodyTable<T>::Table();
    if (table.fields.empty()) { // a body without fields: nothing to size or write
        place(std::size_t{0});
        return;
    }
    EncodeSizes sizes;
    Sizer sizer = sizes.sizer();
    const std::size_t size = SizeWith(table, sizer, object);
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        Fail("body too long");
    }
    Writer out = sizes.writer(place(size));
    WriteWith(table, out, object);
}

} // namespace bodycodec

// The body bytes of an object (no length prefix).
template <typename T>
std::string EncodeBody(const T& object) {
    std::string bytes;
    bodycodec::EncodeInto(object, [&](std::size_t size) {
        bytes.resize(size);
        return reinterpret_cast<std::uint8_t*>(bytes.data());
    });
    return bytes;
}

// --- decoding ----------------------------------------------------------------------------------------

namespace bodycodec {

[[noreturn]] void WrongWire(WireType got, WireType expected);
[[gnu::always_inline]] inline void ExpectWire(WireType got, WireType expected) {
    if (got != expected) {
        WrongWire(got, expected);
    }
}
// Skips an unknown field whose key was just read; false when it is malformed.
[[gnu::always_inline]] inline bool SkipUnknown(CodedInput& in, std::uint32_t key) {
    return Wire::SkipField(&in, key);
}
[[gnu::always_inline]] inline bool SkipUnknown(BodyReader& in, std::uint32_t key) {
    return SkipField(in, key);
}
[[noreturn]] void FailLength(std::uint32_t length, int left);
// Reads a length prefix and checks it against the bytes left.
template <typename In>
[[gnu::always_inline]] inline int ReadLength(In& in) {
    std::uint32_t length = 0;
    if (!in.ReadVarint32(&length)) {
        Fail("malformed length");
    }
    const int left = in.BytesUntilLimit();
    if (left < 0 || length > static_cast<std::uint32_t>(left)) {
        FailLength(length, left);
    }
    return static_cast<int>(length);
}
// Runs readFields inside a sub-message of the length read first, and checks it ended cleanly.
template <typename In, typename F>
void ReadSubMessage(In& in, F&& readFields) {
    const int length = ReadLength(in);
    if (!in.IncrementRecursionDepth()) {
        Fail("sub-messages nested too deep");
    }
    const auto limit = in.PushLimit(length);
    readFields();
    in.PopLimit(limit);
    in.DecrementRecursionDepth();
}
// Reads field keys until the end of the current limit, calling onField(tag, wire) for each; onField
// returns false for a tag it does not know, which is then skipped.
template <typename In, typename F>
void ReadFieldKeys(In& in, F&& onField) {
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
        if (!onField(tag, wire) && !SkipUnknown(in, key)) {
            Fail("malformed unknown field");
        }
    }
}

// A class's field table indexed by tag, built once on first use.
template <typename T>
class FieldIndex {
public:
    static const FieldIndex& Of() {
        static const FieldIndex index;
        return index;
    }
    // The entry of `tag`, or null.
    const FieldEntry<T>* Find(int tag) const {
        if (tag > 0 && static_cast<std::size_t>(tag) < mByTag.size()) {
            return mByTag[static_cast<std::size_t>(tag)];
        }
        for (const FieldEntry<T>& field : mFields) { // a tag too large for the table: never in ours
            if (field.tag == tag) {
                return &field;
            }
        }
        return nullptr;
    }

private:
    static constexpr int kIndexedTags = 256;

    FieldIndex()
        : mFields(BodyTable<T>::Fields()) {
        int top = 0;
        for (const FieldEntry<T>& field : mFields) {
            if (field.tag < kIndexedTags && field.tag > top) {
                top = field.tag;
            }
        }
        mByTag.assign(static_cast<std::size_t>(top) + 1, nullptr);
        for (const FieldEntry<T>& field : mFields) {
            if (field.tag > 0 && field.tag < kIndexedTags &&
                mByTag[static_cast<std::size_t>(field.tag)] == nullptr) {
                mByTag[static_cast<std::size_t>(field.tag)] = &field;
            }
        }
    }

    std::span<const FieldEntry<T>> mFields;
    std::vector<const FieldEntry<T>*> mByTag;
};

template <typename In, typename T>
void ReadFields(In& in, T& object) {
    if constexpr (std::is_same_v<In, Input>) {
        if (const auto read = TableOf<T>().read) {
            read(in, object);
            return;
        }
    }
    const FieldIndex<T>& index = FieldIndex<T>::Of();
    ReadFieldKeys(in, [&](int tag, WireType wire) {
        if (const FieldEntry<T>* field = index.Find(tag)) {
            if constexpr (std::is_same_v<In, CodedInput>) {
                field->readCoded(in, object, wire);
            } else {
                field->read(in, object, wire);
            }
            return true;
        }
        return false;
    });
}

template <const auto& Table, std::size_t... I>
void ReadCompiled(Input& in, typename std::remove_cvref_t<decltype(Table[0])>::Owner& object,
                  std::index_sequence<I...>) {
    ReadFieldKeys(in, [&](int tag, WireType wire) {
        bool known = false;
        static_cast<void>(
            ((tag == Table[I].tag ? (Table[I].read(in, object, wire), known = true) : false) || ...));
        return known;
    });
}

// Whether DecodeBody reads through protobuf's CodedInputStream instead of BodyReader: only the test
// that holds the two readers against each other sets it.
inline bool& DecodeThroughCodedInput() {
    static bool coded = false;
    return coded;
}

template <typename In, typename T>
void DecodeBodyWith(std::span<const std::uint8_t> body, T& object) {
    In in(body.data(), static_cast<int>(body.size()));
    const auto limit = in.PushLimit(static_cast<int>(body.size()));
    ReadFields(in, object);
    in.PopLimit(limit);
}

} // namespace bodycodec

// Decodes a whole body into `object` (merging into what it holds). Throws BodyError.
template <typename T>
void DecodeBody(std::span<const std::uint8_t> body, T& object) {
    if (body.size() > static_cast<std::size_t>(INT32_MAX)) {
        bodycodec::Fail("body too long");
    }
    if (bodycodec::DecodeThroughCodedInput()) [[unlikely]] {
        bodycodec::DecodeBodyWith<bodycodec::CodedInput>(body, object);
    } else {
        bodycodec::DecodeBodyWith<bodycodec::Input>(body, object);
    }
}

// --- wire forms of the member types ------------------------------------------------------------------

// WireValue<V>: Size(sizer, tag, value) gives the bytes of the field (0 when the body rules leave it out)
// and throws for a value they refuse; Write(out, tag, value) writes them; Read(in, wire, value) reads one
// occurrence into value. WireElement<E>: the same for list elements, always written.
template <typename V>
struct WireValue;
template <typename E>
struct WireElement;

namespace bodycodec {

template <typename In>
[[gnu::always_inline]] inline std::uint64_t ReadVarint(In& in, WireType wire) {
    ExpectWire(wire, Wire::WIRETYPE_VARINT);
    std::uint64_t value = 0;
    if (!in.ReadVarint64(&value)) {
        Fail("malformed varint");
    }
    return value;
}
template <typename In>
std::string ReadText(In& in, WireType wire) {
    ExpectWire(wire, Wire::WIRETYPE_LENGTH_DELIMITED);
    const int length = ReadLength(in);
    std::string text;
    if (!in.ReadString(&text, length)) {
        Fail("text cut short");
    }
    return text;
}

// A varint field (the value as it travels).
struct VarintField {
    [[gnu::always_inline]] static std::size_t Size(int tag, std::uint64_t value) {
        return KeySize(tag) + VarintSize(value);
    }
    [[gnu::always_inline]] static void Write(Writer& out, int tag, std::uint64_t value) {
        out.VarintField(tag, value);
    }
};

} // namespace bodycodec

template <>
struct WireValue<std::int32_t> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, std::int32_t value) {
        return value != 0 ? bodycodec::VarintField::Size(tag, bodycodec::SignExtended(value)) : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, std::int32_t value) {
        if (value != 0) {
            bodycodec::VarintField::Write(out, tag, bodycodec::SignExtended(value));
        }
    }
    template <typename In>
    [[gnu::always_inline]] static void Read(In& in, bodycodec::WireType wire, std::int32_t& value) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bodycodec::ReadVarint(in, wire)));
    }
};

template <>
struct WireValue<std::uint32_t> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, std::uint32_t value) {
        return value != 0 ? bodycodec::VarintField::Size(tag, value) : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, std::uint32_t value) {
        if (value != 0) {
            bodycodec::VarintField::Write(out, tag, value);
        }
    }
    template <typename In>
    [[gnu::always_inline]] static void Read(In& in, bodycodec::WireType wire, std::uint32_t& value) {
        value = static_cast<std::uint32_t>(bodycodec::ReadVarint(in, wire));
    }
};

template <>
struct WireValue<std::int64_t> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, std::int64_t value) {
        return value != 0 ? bodycodec::VarintField::Size(tag, static_cast<std::uint64_t>(value)) : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, std::int64_t value) {
        if (value != 0) {
            bodycodec::VarintField::Write(out, tag, static_cast<std::uint64_t>(value));
        }
    }
    template <typename In>
    [[gnu::always_inline]] static void Read(In& in, bodycodec::WireType wire, std::int64_t& value) {
        value = static_cast<std::int64_t>(bodycodec::ReadVarint(in, wire));
    }
};

template <>
struct WireValue<bool> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, bool value) {
        return value ? bodycodec::KeySize(tag) + 1 : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, bool value) {
        if (value) {
            bodycodec::VarintField::Write(out, tag, 1);
        }
    }
    template <typename In>
    [[gnu::always_inline]] static void Read(In& in, bodycodec::WireType wire, bool& value) {
        value = bodycodec::ReadVarint(in, wire) != 0;
    }
};

template <>
struct WireValue<float> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, float value) {
        return value != 0.0f ? bodycodec::KeySize(tag) + 4 : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, float value) {
        if (value != 0.0f) {
            out.Key(tag, bodycodec::Wire::WIRETYPE_FIXED32);
            out.LittleEndian32(std::bit_cast<std::uint32_t>(value));
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, float& value);
};

template <>
struct WireValue<double> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, double value) {
        return value != 0.0 ? bodycodec::KeySize(tag) + 8 : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, double value) {
        if (value != 0.0) {
            out.Key(tag, bodycodec::Wire::WIRETYPE_FIXED64);
            out.LittleEndian64(std::bit_cast<std::uint64_t>(value));
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, double& value);
};

template <>
struct WireValue<std::string> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, const std::string& value) {
        return bodycodec::TextSize(tag, value);
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, const std::string& value) {
        out.Delimited(tag, value);
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, std::string& value) {
        value = bodycodec::ReadText(in, wire);
    }
};

template <>
struct WireValue<Text> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, const Text& value) {
        return value ? bodycodec::TextSize(tag, *value) : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, const Text& value) {
        if (value) {
            out.Delimited(tag, *value);
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, Text& value) {
        value = bodycodec::ReadText(in, wire);
    }
};

// An optional int32: written whenever it has a value, 0 included.
template <>
struct WireValue<std::optional<std::int32_t>> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag,
                                                   const std::optional<std::int32_t>& value) {
        return value ? bodycodec::VarintField::Size(tag, bodycodec::SignExtended(*value)) : 0;
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag,
                                             const std::optional<std::int32_t>& value) {
        if (value) {
            bodycodec::VarintField::Write(out, tag, bodycodec::SignExtended(*value));
        }
    }
    template <typename In>
    [[gnu::always_inline]] static void Read(In& in, bodycodec::WireType wire,
                                            std::optional<std::int32_t>& value) {
        std::int32_t v = 0;
        WireValue<std::int32_t>::Read(in, wire, v);
        value = v;
    }
};

template <MsgEnumeration E>
struct WireValue<E> {
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer& sizer, int tag, E value) {
        if (!IsEnumMember(value)) {
            bodycodec::Fail("enumeration value " + std::to_string(static_cast<long long>(value)) +
                            " is no member");
        }
        return WireValue<std::int32_t>::Size(sizer, tag, static_cast<std::int32_t>(value));
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, E value) {
        WireValue<std::int32_t>::Write(out, tag, static_cast<std::int32_t>(value));
    }
    template <typename In>
    [[gnu::always_inline]] static void Read(In& in, bodycodec::WireType wire, E& value) {
        std::int32_t raw = 0;
        WireValue<std::int32_t>::Read(in, wire, raw);
        const E read = static_cast<E>(raw);
        if (!IsEnumMember(read)) {
            bodycodec::Fail("enumeration value " + std::to_string(raw) + " is no member");
        }
        value = read;
    }
};

// A Fix64: its raw value at tag 1 (left out when 0), always written.
template <>
struct WireValue<Fix64> {
    [[gnu::always_inline]] static std::size_t Inner(Fix64 value) {
        return value.RawValue() != 0
                   ? bodycodec::VarintField::Size(1, static_cast<std::uint64_t>(value.RawValue()))
                   : 0;
    }
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, Fix64 value) {
        return bodycodec::DelimitedSize(tag, Inner(value));
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, Fix64 value) {
        out.Key(tag, bodycodec::Wire::WIRETYPE_LENGTH_DELIMITED);
        out.Varint(Inner(value));
        if (value.RawValue() != 0) {
            bodycodec::VarintField::Write(out, 1, static_cast<std::uint64_t>(value.RawValue()));
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, Fix64& value);
};

// A player id: its byte at tag 1 (left out when 0), always written.
template <>
struct WireValue<PlayerId> {
    [[gnu::always_inline]] static std::size_t Inner(PlayerId value) {
        return value.id() != 0 ? bodycodec::VarintField::Size(1, value.id()) : 0;
    }
    [[gnu::always_inline]] static std::size_t Size(bodycodec::Sizer&, int tag, PlayerId value) {
        return bodycodec::DelimitedSize(tag, Inner(value));
    }
    [[gnu::always_inline]] static void Write(bodycodec::Writer& out, int tag, PlayerId value) {
        out.Key(tag, bodycodec::Wire::WIRETYPE_LENGTH_DELIMITED);
        out.Varint(Inner(value));
        if (value.id() != 0) {
            bodycodec::VarintField::Write(out, 1, value.id());
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, PlayerId& value);
};

// A date-time: count (zigzag, tag 1) of the largest exact unit (tag 2) since 1970-01-01; see WireDateTime.h.
template <>
struct WireValue<platform::DateTime> {
    static std::size_t Size(bodycodec::Sizer& sizer, int tag, const platform::DateTime& value);
    static void Write(bodycodec::Writer& out, int tag, const platform::DateTime& value);
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, platform::DateTime& value);
};

// A nested record: null is not written; reading merges into the record held, or a new one.
template <typename R>
struct WireValue<std::shared_ptr<R>> {
    static std::size_t Size(bodycodec::Sizer& sizer, int tag, const std::shared_ptr<R>& value) {
        if (!value) {
            return 0;
        }
        const std::size_t place = sizer.Open();
        return sizer.Close(place, tag, bodycodec::SizeFields(sizer, *value));
    }
    static void Write(bodycodec::Writer& out, int tag, const std::shared_ptr<R>& value) {
        if (value) {
            out.Open(tag);
            bodycodec::WriteFields(out, *value);
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, std::shared_ptr<R>& value) {
        bodycodec::ExpectWire(wire, bodycodec::Wire::WIRETYPE_LENGTH_DELIMITED);
        if (!value) {
            value = std::make_shared<R>();
        }
        bodycodec::ReadSubMessage(in, [&] { bodycodec::ReadFields(in, *value); });
    }
};

namespace bodycodec {
template <typename E>
inline constexpr bool IsRecord = false;
template <typename R>
inline constexpr bool IsRecord<std::shared_ptr<R>> = true;
} // namespace bodycodec

// A list that may be null. Null and empty write nothing; each element is one entry of the list's tag.
template <typename E>
struct WireValue<std::optional<std::vector<E>>> {
    static std::size_t Size(bodycodec::Sizer& sizer, int tag, const std::optional<std::vector<E>>& value) {
        std::size_t size = 0;
        if (!value) {
            return size;
        }
        if constexpr (bodycodec::IsRecord<E>) { // the elements' table looked up once for the list
            const auto table = BodyTable<typename E::element_type>::Table();
            for (const E& element : *value) {
                if (!element) {
                    bodycodec::Fail("null element in a list of records");
                }
                const std::size_t place = sizer.Open();
                size += sizer.Close(place, tag, bodycodec::SizeWith(table, sizer, *element));
            }
        } else {
            for (const E& element : *value) {
                size += WireElement<E>::Size(sizer, tag, element);
            }
        }
        return size;
    }
    static void Write(bodycodec::Writer& out, int tag, const std::optional<std::vector<E>>& value) {
        if (!value) {
            return;
        }
        if constexpr (bodycodec::IsRecord<E>) {
            const auto table = BodyTable<typename E::element_type>::Table();
            for (const E& element : *value) {
                out.Open(tag);
                bodycodec::WriteWith(table, out, *element);
            }
        } else {
            for (const E& element : *value) {
                WireElement<E>::Write(out, tag, element);
            }
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, std::optional<std::vector<E>>& value) {
        E element{};
        WireElement<E>::Read(in, wire, element);
        if (!value) {
            value.emplace();
        }
        if (value->capacity() == 0) { // room for four at first, as protobuf's repeated fields start
            value->reserve(4);
        }
        value->push_back(std::move(element));
    }
};

namespace bodycodec {

// The entry of a pair or of a dictionary: key at tag 1, value at tag 2, each by its own rules (an int 0
// is left out, a text always written).
template <typename K, typename V>
struct EntryBody {
    static std::size_t Size(Sizer& sizer, int tag, const K& key, const V& value) {
        const std::size_t place = sizer.Open();
        const std::size_t keySize = WireValue<K>::Size(sizer, 1, key);
        return sizer.Close(place, tag, keySize + WireValue<V>::Size(sizer, 2, value));
    }
    static void Write(Writer& out, int tag, const K& key, const V& value) {
        out.Open(tag);
        WireValue<K>::Write(out, 1, key);
        WireValue<V>::Write(out, 2, value);
    }
};

} // namespace bodycodec

// A dictionary that may be null: one entry sub-message per key (key tag 1, value tag 2). A key read twice
// keeps its last value.
template <typename K, typename V>
struct WireValue<std::optional<std::map<K, V>>> {
    static std::size_t Size(bodycodec::Sizer& sizer, int tag, const std::optional<std::map<K, V>>& value) {
        std::size_t size = 0;
        if (value) {
            for (const auto& [k, v] : *value) {
                size += bodycodec::EntryBody<K, V>::Size(sizer, tag, k, v);
            }
        }
        return size;
    }
    static void Write(bodycodec::Writer& out, int tag, const std::optional<std::map<K, V>>& value) {
        if (value) {
            for (const auto& [k, v] : *value) {
                bodycodec::EntryBody<K, V>::Write(out, tag, k, v);
            }
        }
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, std::optional<std::map<K, V>>& value) {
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
    static std::size_t Size(bodycodec::Sizer& sizer, int tag, const std::shared_ptr<R>& value) {
        if (!value) {
            bodycodec::Fail("null element in a list of records");
        }
        return WireValue<std::shared_ptr<R>>::Size(sizer, tag, value);
    }
    static void Write(bodycodec::Writer& out, int tag, const std::shared_ptr<R>& value) {
        WireValue<std::shared_ptr<R>>::Write(out, tag, value);
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, std::shared_ptr<R>& value) {
        WireValue<std::shared_ptr<R>>::Read(in, wire, value);
    }
};

template <>
struct WireElement<std::string> : WireValue<std::string> {};

template <>
struct WireElement<platform::DateTime> : WireValue<platform::DateTime> {};

// A pair: key at tag 1, value at tag 2, each by its own rules (an int 0 is left out, a text always written).
template <typename K, typename V>
struct WireElement<std::pair<K, V>> {
    static std::size_t Size(bodycodec::Sizer& sizer, int tag, const std::pair<K, V>& value) {
        return bodycodec::EntryBody<K, V>::Size(sizer, tag, value.first, value.second);
    }
    static void Write(bodycodec::Writer& out, int tag, const std::pair<K, V>& value) {
        bodycodec::EntryBody<K, V>::Write(out, tag, value.first, value.second);
    }
    template <typename In>
    static void Read(In& in, bodycodec::WireType wire, std::pair<K, V>& value) {
        bodycodec::ExpectWire(wire, bodycodec::Wire::WIRETYPE_LENGTH_DELIMITED);
        bodycodec::ReadSubMessage(in, [&] {
            bodycodec::ReadFieldKeys(in, [&](int tag, bodycodec::WireType w) {
                if (tag == 1) {
                    WireValue<K>::Read(in, w, value.first);
                    return true;
                }
                if (tag == 2) {
                    WireValue<V>::Read(in, w, value.second);
                    return true;
                }
                return false;
            });
        });
    }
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
    ScalarKind kind = ScalarKind::None;
    ScalarMember<Owner> member = {nullptr};
    if constexpr (std::is_same_v<Value, std::int32_t>) {
        kind = ScalarKind::Int32;
        member = {.int32 = Member};
    } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
        kind = ScalarKind::UInt32;
        member = {.uint32 = Member};
    } else if constexpr (std::is_same_v<Value, std::int64_t>) {
        kind = ScalarKind::Int64;
        member = {.int64 = Member};
    } else if constexpr (std::is_same_v<Value, bool>) {
        kind = ScalarKind::Bool;
        member = {.boolean = Member};
    } else if constexpr (std::is_same_v<Value, std::string>) {
        kind = ScalarKind::String;
        member = {.string = Member};
    } else if constexpr (std::is_same_v<Value, Text>) {
        kind = ScalarKind::OptionalText;
        member = {.text = Member};
    }
    return FieldEntry<Owner>{tag,
                             name,
                             [](bodycodec::Sizer& sizer, const Owner& object, int t) {
                                 return WireValue<Value>::Size(sizer, t, object.*Member);
                             },
                             [](bodycodec::Writer& out, const Owner& object, int t) {
                                 WireValue<Value>::Write(out, t, object.*Member);
                             },
                             [](bodycodec::Input& in, Owner& object, bodycodec::WireType wire) {
                                 WireValue<Value>::Read(in, wire, object.*Member);
                             },
                             [](bodycodec::CodedInput& in, Owner& object, bodycodec::WireType wire) {
                                 WireValue<Value>::Read(in, wire, object.*Member);
                             },
                             kind,
                             static_cast<std::uint8_t>(bodycodec::KeySize(tag)),
                             member};
}

// The BodyFields of a table defined as a static constexpr array, with its passes compiled:
//
//   static constexpr FieldEntry<ReqLogin> fields[] = {...};
//   return CompiledFields<fields>();
template <const auto& Table>
constexpr auto CompiledFields() {
    using Owner = typename std::remove_cvref_t<decltype(Table[0])>::Owner;
    using Indices = std::make_index_sequence<std::size(Table)>;
    return BodyFields<Owner>(
        std::span<const FieldEntry<Owner>>(Table),
        [](bodycodec::Sizer& sizer, const Owner& object) {
            return bodycodec::SizeCompiled<Table>(sizer, object, Indices{});
        },
        [](bodycodec::Writer& out, const Owner& object) {
            bodycodec::WriteCompiled<Table>(out, object, Indices{});
        },
        [](bodycodec::Input& in, Owner& object) { bodycodec::ReadCompiled<Table>(in, object, Indices{}); });
}
