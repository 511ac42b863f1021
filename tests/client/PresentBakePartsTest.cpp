// The baker's pictures of parts: each part paints where it covers and nowhere else, later parts over
// earlier ones, and a part it cannot read refuses the whole list with its line.

#include "tools/presentbake/PresentBake.h"

#include <zlib.h>

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::array<int, 4> At(int x, int y) const {
        const auto at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
};

std::uint32_t Big32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Reads back what the baker writes: one IDAT chunk of unfiltered RGBA rows.
Picture Decode(const std::vector<std::uint8_t>& png) {
    Picture picture;
    picture.width = static_cast<int>(Big32(png, 16));
    picture.height = static_cast<int>(Big32(png, 20));
    const std::size_t idat = 8 + 12 + 13;
    const std::uint32_t length = Big32(png, idat);
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4 + 1;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(picture.height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawSize, png.data() + idat + 8, length), Z_OK);
    for (int y = 0; y < picture.height; ++y) {
        const auto begin = raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y) + 1);
        picture.rgba.insert(picture.rgba.end(), begin, begin + static_cast<std::ptrdiff_t>(row - 1));
    }
    return picture;
}

Picture Bake(const std::string& line) {
    std::string error;
    const auto files = presentbake::Bake(line, error);
    EXPECT_TRUE(files) << error;
    if (!files || files->empty()) {
        return {};
    }
    return Decode(files->begin()->second);
}

using Pixel = std::array<int, 4>;
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

TEST(PresentBakePartsTest, EachPartPaintsWhereItCoversLaterPartsOverEarlierOnes) {
    const Picture p = Bake("sprite A parts 32 16 rect 0 0 16 16 FF0000FF; rect 8 0 8 8 0000FFFF;"
                           " disc 24 8 4 FF0000FF; line 0 15.5 4 15.5 1 0000FFFF\n");
    ASSERT_EQ(p.width, 32);
    ASSERT_EQ(p.height, 16);
    EXPECT_EQ(p.At(2, 12), kRed);   // the first rectangle
    EXPECT_EQ(p.At(12, 4), kBlue);  // the second, over the first
    EXPECT_EQ(p.At(12, 12), kRed);  // the first where the second does not reach
    EXPECT_EQ(p.At(24, 8), kRed);   // the disc's centre
    EXPECT_EQ(p.At(31, 0), kClear); // outside every part
    EXPECT_EQ(p.At(18, 8), kClear); // beside the disc
    EXPECT_EQ(p.At(2, 15), kBlue);  // the line along the bottom row
    // An edge through a pixel's middle covers half of it.
    const Picture half = Bake("sprite A parts 4 4 rect 0 0 2.5 4 FF0000FF\n");
    EXPECT_EQ(half.At(2, 1)[3], 128);
    EXPECT_EQ(half.At(3, 1), kClear);
}

TEST(PresentBakePartsTest, APolygonFillsItsInsideAndARingLeavesItsHoleClear) {
    // An outline that crosses itself is filled even-odd: a bow tie of a left and a right triangle that
    // meet at the centre, the wedges above and below left clear.
    const Picture tie = Bake("sprite A parts 16 16 poly FF0000FF 0 0 16 16 16 0 0 16\n");
    EXPECT_EQ(tie.At(2, 8), kRed);
    EXPECT_EQ(tie.At(13, 8), kRed);
    EXPECT_EQ(tie.At(8, 2), kClear);
    EXPECT_EQ(tie.At(8, 13), kClear);
    const Picture ring = Bake("sprite A parts 16 16 ring 8 8 8 4 0000FFFF\n");
    EXPECT_EQ(ring.At(8, 8), kClear);
    EXPECT_EQ(ring.At(8, 1), kBlue);
    EXPECT_EQ(ring.At(0, 0), kClear);
}

TEST(PresentBakePartsTest, AnEarlierPictureIsPaintedAgainFittedIntoItsRectangle) {
    // A is red on its left half, blue on its right; B paints A at half size into its lower right
    // quarter, over a clear picture, and nothing of A outside that quarter.
    std::string error;
    const auto files =
        presentbake::Bake("sprite A parts 16 16 rect 0 0 8 16 FF0000FF; rect 8 0 8 16 0000FFFF\n"
                          "sprite B parts 16 16 use A 8 8 8 8\n",
                          error);
    ASSERT_TRUE(files) << error;
    const Picture b = Decode(files->at("B.png"));
    EXPECT_EQ(b.At(9, 12), kRed);
    EXPECT_EQ(b.At(14, 12), kBlue);
    EXPECT_EQ(b.At(4, 12), kClear);
    EXPECT_EQ(b.At(12, 4), kClear);

    const std::vector<std::string> bad{
        "sprite B parts 16 16 use C 0 0 8 8",   // no such earlier picture
        "sprite B parts 16 16 use A 0 0 0 8",   // no width
        "sprite B parts 16 16 use A 0 0 8",     // a number short
        "sprite B parts 16 16 use A 0 0 8 8 9", // a number too many
    };
    for (const std::string& line : bad) {
        EXPECT_FALSE(presentbake::Bake("sprite A parts 4 4 rect 0 0 4 4 FF0000FF\n" + line + "\n", error))
            << line;
        EXPECT_THAT(error, testing::HasSubstr("line 2")) << line;
    }
}

TEST(PresentBakePartsTest, APartItCannotReadRefusesTheList) {
    const std::vector<std::string> bad{
        "sprite A parts 16 16 rect 0 0 4 FF0000FF",   // a number short
        "sprite A parts 16 16 rect 0 0 4 4 red",      // no colour
        "sprite A parts 16 16 star 8 8 4 FF0000FF",   // no such part
        "sprite A parts 16 16 poly FF0000FF 0 0 4 4", // two points
        "sprite A parts 16 16 disc 8 8 4x FF0000FF",  // not a number
        "sprite A parts 2 16 rect 0 0 1 1 FF0000FF",  // too small
        "sprite A parts 16 16 ;",                     // no part
    };
    for (const std::string& line : bad) {
        std::string error;
        EXPECT_FALSE(presentbake::Bake("# first\n" + line + "\n", error)) << line;
        EXPECT_THAT(error, testing::HasSubstr("line 2")) << line;
    }
}

} // namespace
