#include "net/messages/BodyCodec.h"

#include "gamedata/LadderLevel.h"

#include <bit>
#include <string>

namespace bodycodec {

void Fail(std::string_view what) {
    throw BodyError(std::string(what));
}

void WrongWire(WireType got, WireType expected) {
    Fail("wire type " + std::to_string(static_cast<int>(got)) + " where " +
         std::to_string(static_cast<int>(expected)) + " belongs");
}

int ReadLength(Input& in) {
    std::uint32_t length = 0;
    if (!in.ReadVarint32(&length)) {
        Fail("malformed length");
    }
    const int left = in.BytesUntilLimit();
    if (left < 0 || length > static_cast<std::uint32_t>(left)) {
        Fail("length " + std::to_string(length) + " beyond the " + std::to_string(left) + " bytes left");
    }
    return static_cast<int>(length);
}

std::string ReadText(Input& in, WireType wire) {
    ExpectWire(wire, Wire::WIRETYPE_LENGTH_DELIMITED);
    const int length = ReadLength(in);
    std::string text;
    if (!in.ReadString(&text, length)) {
        Fail("text cut short");
    }
    return text;
}

} // namespace bodycodec

using namespace bodycodec;

void WireValue<float>::Read(Input& in, WireType wire, float& value) {
    ExpectWire(wire, Wire::WIRETYPE_FIXED32);
    std::uint32_t bits = 0;
    if (!in.ReadLittleEndian32(&bits)) {
        Fail("float cut short");
    }
    value = std::bit_cast<float>(bits);
}

void WireValue<double>::Read(Input& in, WireType wire, double& value) {
    ExpectWire(wire, Wire::WIRETYPE_FIXED64);
    std::uint64_t bits = 0;
    if (!in.ReadLittleEndian64(&bits)) {
        Fail("double cut short");
    }
    value = std::bit_cast<double>(bits);
}

void WireValue<Fix64>::Read(Input& in, WireType wire, Fix64& value) {
    ExpectWire(wire, Wire::WIRETYPE_LENGTH_DELIMITED);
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

void WireValue<PlayerId>::Read(Input& in, WireType wire, PlayerId& value) {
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
    if (id > 0xFF) {
        Fail("player id " + std::to_string(id) + " does not fit one byte");
    }
    value = PlayerId(static_cast<std::uint8_t>(id));
}

BodyFields<LadderLevel> BodyTable<LadderLevel>::Table() {
    static constexpr FieldEntry<LadderLevel> fields[] = {Field<&LadderLevel::mIntegral>(1, "mIntegral")};
    return CompiledFields<fields>();
}
