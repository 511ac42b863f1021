// Little-endian stream helpers: the byte forms, reading past the end, and the 16-bit length limit.

#include "foundation/MemoryStream.h"
#include "foundation/Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs one write on a fresh stream and returns the bytes it left there. The count that the write
// itself reports goes out through the pointer, which may be null when just the bytes matter.
Bytes Written(const std::function<int(Stream&)>& write, int* returned = nullptr) {
    MemoryStream stream;
    const int count = write(stream);
    if (returned != nullptr) {
        *returned = count;
    }
    return stream.ToArray();
}

// Copies the chars as bytes without converting them, so it relies on the literal being UTF-8
// already.
Bytes Utf8(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores: -2.5 is therefore written as Minus2_5.
struct WriteCase {
    const char* name;
    std::function<int(Stream&)> write;
    Bytes expected;
};

class UtilStreamWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(UtilStreamWriteTest, WritesTheLittleEndianFormAndReturnsItsSize) {
    const WriteCase& c = GetParam();
    int returned = 0;
    const Bytes bytes = Written(c.write, &returned);
    EXPECT_EQ(bytes, c.expected);
    // The returned size includes the two-byte count in front of strings and buffers, not just
    // their content.
    EXPECT_EQ(returned, static_cast<int>(c.expected.size()));
}

// The values make byte order and sign visible: 0xABCD must come out as CD AB, and -2 as FE
// followed by FF bytes. For floats the IEEE bit pattern is stored, so -2.5f, which is 0xC0200000,
// gives 00 00 20 C0.
INSTANTIATE_TEST_SUITE_P(
    Forms, UtilStreamWriteTest,
    testing::Values(
        WriteCase{"IntMinus2", [](Stream& s) { return Util::WriteInt(s, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        WriteCase{"ShortMinus2", [](Stream& s) { return Util::WriteShort(s, -2); }, {0xFE, 0xFF}},
        WriteCase{"LongOne", [](Stream& s) { return Util::WriteLong(s, 1); }, {1, 0, 0, 0, 0, 0, 0, 0}},
        WriteCase{"UShortMax", [](Stream& s) { return Util::WriteUShort(s, 0xABCD); }, {0xCD, 0xAB}},
        WriteCase{
            "UIntHigh", [](Stream& s) { return Util::WriteUInt(s, 0x89ABCDEFu); }, {0xEF, 0xCD, 0xAB, 0x89}},
        WriteCase{"ULong",
                  [](Stream& s) { return Util::WriteULong(s, 0x0102030405060708ull); },
                  {8, 7, 6, 5, 4, 3, 2, 1}},
        WriteCase{"LongMin",
                  [](Stream& s) { return Util::WriteLong(s, std::numeric_limits<std::int64_t>::min()); },
                  {0, 0, 0, 0, 0, 0, 0, 0x80}},
        WriteCase{"FloatOne", [](Stream& s) { return Util::WriteFloat(s, 1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        WriteCase{
            "FloatMinus2_5", [](Stream& s) { return Util::WriteFloat(s, -2.5f); }, {0x00, 0x00, 0x20, 0xC0}},
        WriteCase{"EmptyString", [](Stream& s) { return Util::WriteString(s, ""); }, {0x00, 0x00}},
        WriteCase{"ThreeChineseCharacters", [](Stream& s) { return Util::WriteString(s, "你好吗"); },
                  [] {
                      // The count is in bytes, not characters: three characters of three UTF-8
                      // bytes each give 9.
                      Bytes b{0x09, 0x00};
                      const Bytes text = Utf8("你好吗");
                      b.insert(b.end(), text.begin(), text.end());
                      return b;
                  }()},
        WriteCase{"BufferSlice",
                  [](Stream& s) {
                      // Offset 1 and length 3 select 11, 12 and 13; the count in front is the
                      // length of the slice, not of the buffer.
                      const Bytes buffer{10, 11, 12, 13, 14};
                      return Util::WriteBuffer(s, buffer, 1, 3);
                  },
                  {0x03, 0x00, 11, 12, 13}},
        WriteCase{"EmptyBufferSlice",
                  [](Stream& s) {
                      // An offset equal to the buffer's size is valid as long as the length is 0,
                      // and then the count alone is written.
                      const Bytes buffer{10, 11};
                      return Util::WriteBuffer(s, buffer, 2, 0);
                  },
                  {0x00, 0x00}}),
    [](const testing::TestParamInfo<WriteCase>& param) { return std::string(param.param.name); });

// The stream holds no type marks, so the reads have to repeat the order and widths of the writes.
TEST(UtilStream, EveryWidthReadsBackWhatWasWritten) {
    MemoryStream stream;
    Util::WriteShort(stream, std::numeric_limits<std::int16_t>::min());
    Util::WriteUShort(stream, 65535);
    Util::WriteInt(stream, std::numeric_limits<std::int32_t>::min());
    Util::WriteUInt(stream, 4000000000u);
    Util::WriteLong(stream, -1234567890123456789LL);
    Util::WriteULong(stream, std::numeric_limits<std::uint64_t>::max());
    Util::WriteFloat(stream, -0.0f);
    Util::WriteFloat(stream, std::numeric_limits<float>::quiet_NaN());
    Util::WriteString(stream, "ok 好");
    const Bytes buffer{1, 2, 3};
    Util::WriteBuffer(stream, buffer, 0, 3);

    // The writes leave the position at the end, so it has to go back before anything can be read.
    stream.SetPosition(0);
    EXPECT_EQ(Util::ReadShort(stream), std::numeric_limits<std::int16_t>::min());
    EXPECT_EQ(Util::ReadUShort(stream), 65535);
    EXPECT_EQ(Util::ReadInt(stream), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Util::ReadUInt(stream), 4000000000u);
    EXPECT_EQ(Util::ReadLong(stream), -1234567890123456789LL);
    EXPECT_EQ(Util::ReadULong(stream), std::numeric_limits<std::uint64_t>::max());
    const float negativeZero = Util::ReadFloat(stream);
    // -0.0f compares equal to 0.0f, so the sign bit is what proves that the exact bits came back.
    EXPECT_TRUE(negativeZero == 0.0f && std::signbit(negativeZero));
    // NaN is not equal to itself, so an equality check would fail even on a correct read.
    EXPECT_TRUE(std::isnan(Util::ReadFloat(stream)));
    EXPECT_EQ(Util::ReadString(stream), "ok 好");
    EXPECT_EQ(Util::ReadBuffer(stream), buffer);
    EXPECT_FALSE(stream.ReadPastEnd());
    // Together with the flag above, this shows that the reads used up exactly the bytes written,
    // with none missing and none left over.
    EXPECT_EQ(stream.Position(), stream.Length());
}

TEST(UtilStream, ReadStringOfTwoLetters) {
    MemoryStream stream(Bytes{0x02, 0x00, 'o', 'k'});
    EXPECT_EQ(Util::ReadString(stream), "ok");
    EXPECT_FALSE(stream.ReadPastEnd());
}

TEST(UtilStream, ReadingPastTheEndGivesZerosAndIsReported) {
    {
        MemoryStream stream(Bytes{0x01, 0x02});
        EXPECT_EQ(Util::ReadInt(stream), 0x0201) << "the two missing high bytes read as 0";
        EXPECT_TRUE(stream.ReadPastEnd());
        // The flag is cleared so that the next check proves that the second read sets it by
        // itself.
        stream.ClearReadPastEnd();
        EXPECT_EQ(Util::ReadShort(stream), 0);
        EXPECT_TRUE(stream.ReadPastEnd());
    }
    {
        // A count that promises more than the data holds.
        MemoryStream stream(Bytes{0x05, 0x00, 'a', 'b'});
        // The result keeps the promised length of 5: the two bytes present come first and zeros
        // fill the rest.
        EXPECT_EQ(Util::ReadBuffer(stream), (Bytes{'a', 'b', 0, 0, 0}));
        EXPECT_TRUE(stream.ReadPastEnd());
    }
    {
        // The high byte of the count is missing and reads as 0, so 03 still means a length of 3.
        // None of those three bytes exist, which gives three NUL characters.
        MemoryStream stream(Bytes{0x03});
        EXPECT_EQ(Util::ReadString(stream), std::string(3, '\0'));
        EXPECT_TRUE(stream.ReadPastEnd());
    }
    {
        // An empty buffer at the very end is a complete read.
        MemoryStream stream(Bytes{0x00, 0x00});
        EXPECT_TRUE(Util::ReadBuffer(stream).empty());
        EXPECT_FALSE(stream.ReadPastEnd());
    }
}

TEST(UtilStream, ReadStringReplacesIllFormedBytes) {
    // "a", a lone continuation byte, a truncated three-byte form, then "z".
    MemoryStream stream(Bytes{0x05, 0x00, 'a', 0x80, 0xE4, 0xBD, 'z'});
    // The lone 0x80 becomes one replacement character and the pair E4 BD together becomes another.
    // The 'z' does not belong to the broken form and must survive.
    EXPECT_EQ(Util::ReadString(stream), "a\uFFFD\uFFFDz");
}

TEST(UtilStream, BuffersAndTextsBeyondTheCountAreRefusedWithoutWriting) {
    MemoryStream stream;
    const Bytes largest(65535, 7);
    // 65535 is the largest count that fits in 16 bits; with its two bytes the write comes to
    // 65537.
    EXPECT_EQ(Util::WriteBuffer(stream, largest, 0, 65535), 65537);
    EXPECT_EQ(stream.Length(), 65537u);

    MemoryStream refused;
    // One more byte would wrap the 16-bit count round to 0, and a reader would then take the
    // content for whatever comes next.
    const Bytes tooLong(65536, 7);
    EXPECT_THROW(Util::WriteBuffer(refused, tooLong, 0, 65536), std::length_error);
    EXPECT_THROW(Util::WriteString(refused, std::string(65536, 'x')), std::length_error);
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand to check that it
    // names the refused size.
    try {
        Util::WriteString(refused, std::string(70000, 'x'));
        ADD_FAILURE() << "no exception";
    } catch (const std::length_error& e) {
        EXPECT_NE(std::string(e.what()).find("70000"), std::string::npos) << e.what();
    }
    // The size must be checked before the count is written; otherwise a refused call would leave
    // two stray bytes here.
    EXPECT_EQ(refused.Length(), 0u);
}

TEST(UtilStream, WriteBufferRefusesARangeOutsideTheBuffer) {
    const Bytes buffer{1, 2, 3};
    struct Range {
        int offset;
        int length;
    };
    // Besides negative values, this covers an offset past the end even with length 0, and ranges
    // that start inside but run over, such as 2 + 2 = 4 in a buffer of 3.
    for (const Range r : {Range{-1, 1}, Range{0, -1}, Range{4, 0}, Range{2, 2}, Range{0, 4}}) {
        MemoryStream stream;
        EXPECT_THROW(Util::WriteBuffer(stream, buffer, r.offset, r.length), std::out_of_range)
            << r.offset << ", " << r.length;
        EXPECT_EQ(stream.Length(), 0u);
    }
}

TEST(UtilStream, WriteIntIntoAnArrayPatchesItsFirstFourBytes) {
    Bytes frame{9, 9, 9, 9, 9, 9};
    // This overload overwrites in place and never grows the array: bytes 4 and 5 stay 9, and an
    // array of three bytes is refused.
    EXPECT_EQ(Util::WriteInt(frame, 0x11223344), 4);
    EXPECT_EQ(frame, (Bytes{0x44, 0x33, 0x22, 0x11, 9, 9}));
    Bytes shortArray{0, 0, 0};
    EXPECT_THROW(Util::WriteInt(shortArray, 1), std::out_of_range);
}

TEST(UtilStream, MemoryStreamOverwritesAtItsPositionAndGrows) {
    MemoryStream stream;
    // Reserves four bytes for the length, which is known once the rest has been written.
    Util::WriteInt(stream, 0);
    Util::WriteShort(stream, 0x0102);
    stream.SetPosition(0);
    // Writing at an earlier position replaces bytes and does not insert any, so the short behind
    // the prefix stays where it is.
    Util::WriteInt(stream, 6); // a length prefix written afterwards
    EXPECT_EQ(stream.ToArray(), (Bytes{6, 0, 0, 0, 0x02, 0x01}));
    // Position 8 lies two bytes past the end at 6. The next write fills the gap with zeros before
    // it puts down its own bytes.
    stream.SetPosition(8);
    Util::WriteShort(stream, -1);
    EXPECT_EQ(stream.ToArray(), (Bytes{6, 0, 0, 0, 0x02, 0x01, 0, 0, 0xFF, 0xFF}));
}

TEST(UtilStream, MemoryStreamKeepsOnePositionAcrossReadsWritesCopiesAndMoves) {
    MemoryStream stream(Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Util::ReadShort(stream), 0x0201);
    EXPECT_EQ(Util::ReadShort(stream), 0x0403); // from the bytes the first read showed
    EXPECT_EQ(stream.Position(), 4u);

    // A copy takes over the position as well as the bytes, and from then on the two move
    // independently.
    MemoryStream copy(stream);
    EXPECT_EQ(copy.Position(), 4u);
    EXPECT_EQ(Util::ReadShort(copy), 0x0605);
    EXPECT_EQ(stream.Position(), 4u); // the copy reads on its own

    Util::WriteShort(stream, -1); // a write lands where the reads stopped
    EXPECT_EQ(stream.ToArray(), (Bytes{1, 2, 3, 4, 0xFF, 0xFF, 7, 8}));
    // The write moved the shared position from 4 to 6, so this read gets the bytes 07 08.
    EXPECT_EQ(Util::ReadShort(stream), 0x0807);
    EXPECT_FALSE(stream.ReadPastEnd());
    stream.SetPosition(1);
    EXPECT_EQ(Util::ReadShort(stream), 0x0302);

    MemoryStream moved(std::move(stream));
    EXPECT_EQ(moved.Position(), 3u);
    // Bytes 3 to 6 are 04 FF FF 07, which includes the two that were overwritten before the move.
    EXPECT_EQ(Util::ReadInt(moved), static_cast<std::int32_t>(0x07FFFF04));
    // Assignment replaces the target's position too: the copy stood at 6 and now stands at 7.
    copy = moved;
    EXPECT_EQ(copy.Position(), 7u);
    EXPECT_EQ(Util::ReadShort(copy), 0x0008); // one byte left: the other is zero, and the end is noted
    EXPECT_TRUE(copy.ReadPastEnd());
    // The position stops at the length of 8 and does not count the missing byte.
    EXPECT_EQ(copy.Position(), 8u);
}

} // namespace
