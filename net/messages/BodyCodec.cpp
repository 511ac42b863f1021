/*
 * Holds the codec's throwing helpers and the readers for float, double, Fix64 and PlayerId. Each
 * reader checks the wire type, decodes into a local and assigns the target last, so a throw leaves
 * the old value in place.
 */
#include "net/messages/BodyCodec.h"

#include "gamedata/LadderLevel.h"

#include <bit>
#include <string>

namespace bodycodec {

// Copies the text because runtime_error does not accept a string_view. Declared noreturn, so every
// path must throw.
void Fail(std::string_view what) {
    throw BodyError(std::string(what));
}

void WrongWire(WireType got, WireType expected) {
    Fail("wire type " + std::to_string(static_cast<int>(got)) + " where " +
         std::to_string(static_cast<int>(expected)) + " belongs");
}

// left is signed because BytesUntilLimit can be negative when no limit is set.
void FailLength(std::uint32_t length, int left) {
    Fail("length " + std::to_string(length) + " beyond the " + std::to_string(left) + " bytes left");
}

} // namespace bodycodec

using namespace bodycodec;

template <typename In>
void WireValue<float>::Read(In& in, WireType wire, float& value) {
    ExpectWire(wire, Wire::WIRETYPE_FIXED32);
    std::uint32_t bits = 0;
    if (!in.ReadLittleEndian32(&bits)) {
        Fail("float cut short");
    }
    value = std::bit_cast<float>(bits);
}

template <typename In>
void WireValue<double>::Read(In& in, WireType wire, double& value) {
    ExpectWire(wire, Wire::WIRETYPE_FIXED64);
    std::uint64_t bits = 0;
    if (!in.ReadLittleEndian64(&bits)) {
        Fail("double cut short");
    }
    value = std::bit_cast<double>(bits);
}

template <typename In>
void WireValue<Fix64>::Read(In& in, WireType wire, Fix64& value) {
    ExpectWire(wire, Wire::WIRETYPE_LENGTH_DELIMITED);
    // Starts from the value held, so a sub-message without tag 1 leaves it unchanged.
    std::int64_t raw = value.RawValue();
    ReadSubMessage(in, [&] {
        ReadFieldKeys(in, [&](int tag, WireType w) {
            if (tag != 1) {
                return false;
            }
            WireValue<std::int64_t>::Read(in, w, raw);
            return true;
        });
    });
    value = Fix64::FromRaw(raw);
}

template <typename In>
void WireValue<PlayerId>::Read(In& in, WireType wire, PlayerId& value) {
    ExpectWire(wire, Wire::WIRETYPE_LENGTH_DELIMITED);
    std::uint64_t id = value.id();
    ReadSubMessage(in, [&] {
        ReadFieldKeys(in, [&](int tag, WireType w) {
            if (tag != 1) {
                return false;
            }
            id = ReadVarint(in, w);
            return true;
        });
    });
    // Checked on the full 64 bits before narrowing: 255 passes, while 256 would otherwise become
    // player 0.
    if (id > 0xFF) {
        Fail("player id " + std::to_string(id) + " does not fit one byte");
    }
    value = PlayerId(static_cast<std::uint8_t>(id));
}

// The bodies above are visible only in this source file, so other files link against these
// instantiations; another input type needs its own lines.
template void WireValue<float>::Read(Input&, WireType, float&);
template void WireValue<float>::Read(CodedInput&, WireType, float&);
template void WireValue<double>::Read(Input&, WireType, double&);
template void WireValue<double>::Read(CodedInput&, WireType, double&);
template void WireValue<Fix64>::Read(Input&, WireType, Fix64&);
template void WireValue<Fix64>::Read(CodedInput&, WireType, Fix64&);
template void WireValue<PlayerId>::Read(Input&, WireType, PlayerId&);
template void WireValue<PlayerId>::Read(CodedInput&, WireType, PlayerId&);

BodyFields<LadderLevel> BodyTable<LadderLevel>::Table() {
    // Static storage is required: the array is a template argument, and the returned span points
    // into it.
    static constexpr FieldEntry<LadderLevel> fields[] = {Field<&LadderLevel::mIntegral>(1, "mIntegral")};
    return CompiledFields<fields>();
}
