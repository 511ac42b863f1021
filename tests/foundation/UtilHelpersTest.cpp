// The other Util helpers: plane mapping, rounding, the password digest, refresh times, bit fields,
// networks, weighted choice, combinations and directory deletion.

#include "LogCapture.h"
#include "engine/TempFolder.h"
#include "foundation/TextSplit.h"
#include "foundation/Util.h"
#include "math/CSVector2.h"
#include "math/CSVector3.h"
#include "math/Fix32.h"
#include "math/Fix32Vector2.h"
#include "math/Fix32Vector3.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using platform::DateTime;

namespace {

std::int64_t Raw(Fix64 f) {
    return f.RawValue();
}

TEST(UtilPlane, ThePlanesYIsTheDepthOfSpace) {
    const Fix64Vector3 v3 = Util::V2ConvertV3(Fix64Vector2(1, 2), Fix64(5));
    EXPECT_EQ(v3, Fix64Vector3(1, 5, 2));
    Fix64Vector3 o3;
    Util::V2ConvertV3(Fix64Vector2(1, 2), Fix64(5), o3);
    EXPECT_EQ(o3, Fix64Vector3(1, 5, 2));
    EXPECT_EQ(Util::V3ConvertV2(Fix64Vector3(1, 5, 2)), Fix64Vector2(1, 2));
    Fix64Vector2 o2;
    Util::V3ConvertV2(Fix64Vector3(1, 5, 2), o2);
    EXPECT_EQ(o2, Fix64Vector2(1, 2));

    const CSVector3 f3 = Util::V2ConvertV3(CSVector2(1.5f, -2.0f), 5.0f);
    EXPECT_EQ(f3.x, 1.5f);
    EXPECT_EQ(f3.y, 5.0f);
    EXPECT_EQ(f3.z, -2.0f);
    CSVector2 f2;
    Util::V3ConvertV2(CSVector3(1.5f, 5.0f, -2.0f), f2);
    EXPECT_EQ(f2.x, 1.5f);
    EXPECT_EQ(f2.y, -2.0f);
    CSVector3 fo3;
    Util::V2ConvertV3(CSVector2(3.0f, 4.0f), 1.0f, fo3);
    EXPECT_EQ(fo3.z, 4.0f);
    EXPECT_EQ(Util::V3ConvertV2(CSVector3(7.0f, 8.0f, 9.0f)).y, 9.0f);

    const Fix32Vector3 x3 = Util::V2ConvertV3(Fix32Vector2(Fix32(1), Fix32(2)), Fix32(5));
    EXPECT_EQ(x3.x.Raw(), Fix32(1).Raw());
    EXPECT_EQ(x3.y.Raw(), Fix32(5).Raw());
    EXPECT_EQ(x3.z.Raw(), Fix32(2).Raw());
    Fix32Vector3 xo3;
    Util::V2ConvertV3(Fix32Vector2(Fix32(1), Fix32(2)), Fix32(5), xo3);
    EXPECT_EQ(xo3.z.Raw(), Fix32(2).Raw());
    const Fix32Vector2 x2 = Util::V3ConvertV2(Fix32Vector3(Fix32(1), Fix32(5), Fix32(2)));
    EXPECT_EQ(x2.x.Raw(), Fix32(1).Raw());
    EXPECT_EQ(x2.y.Raw(), Fix32(2).Raw());
    Fix32Vector2 xo2;
    Util::V3ConvertV2(Fix32Vector3(Fix32(1), Fix32(5), Fix32(2)), xo2);
    EXPECT_EQ(xo2.y.Raw(), Fix32(2).Raw());
}

TEST(UtilRounding, FixAccuracyFloorsToThousandthsInFix64Arithmetic) {
    const std::int64_t en3 = Fix64::EN3.RawValue();
    struct Case {
        Fix64 value;
        std::int64_t expectedRaw;
    };
    const Case cases[] = {
        {Fix64(1.2345), 1234 * en3},
        {Fix64(-1.2345), -1235 * en3}, // floor, not truncation
        {Fix64(2), 2000 * en3},        // one thousand thousandths is not quite one
        {Fix64::Zero, 0},
        {Fix64::FromRaw(1), 0},
        {Fix64::FromRaw(-1), -1 * en3},
        // 3,000,000 * 1000 wraps past the integer range like every Fix64 product.
        {Fix64(3000000), (3000000000LL - 4294967296LL) * en3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Raw(Util::FixAccuracy(c.value)), c.expectedRaw) << c.value.ToString();
    }

    const Fix64Vector3 v = Util::FixAccuracy(Fix64Vector3(Fix64(1.2345), Fix64(-1.2345), Fix64(2)));
    EXPECT_EQ(Raw(v.x), 1234 * en3);
    EXPECT_EQ(Raw(v.y), -1235 * en3);
    EXPECT_EQ(Raw(v.z), 2000 * en3);
    const Fix64Vector2 w = Util::FixAccuracy(Fix64Vector2(Fix64(1.2345), Fix64(-1.2345)));
    EXPECT_EQ(Raw(w.x), 1234 * en3);
    EXPECT_EQ(Raw(w.y), -1235 * en3);
}

TEST(UtilRounding, FloatFormsFloorOrTruncateToThousandths) {
    EXPECT_EQ(Util::FixAccuracy(2.0049f), 2004.0f * 0.001f);
    EXPECT_EQ(Util::FixAccuracy(-0.0001f), -1.0f * 0.001f);
    const CSVector3 v = Util::FixAccuracy(CSVector3(2.0049f, -0.0001f, 0.0f));
    EXPECT_EQ(v.x, 2004.0f * 0.001f);
    EXPECT_EQ(v.y, -0.001f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(Util::FixAccuracy(CSVector2(2.0049f, 1.0f)).x, 2004.0f * 0.001f);

    EXPECT_EQ(Util::FixedPrecision(2.0049f), 2004.0f * 0.001f);
    EXPECT_EQ(Util::FixedPrecision(-2.0049f), -2004.0f * 0.001f); // toward zero
    const float smallest = static_cast<float>(std::numeric_limits<std::int64_t>::min()) * 0.001f;
    EXPECT_EQ(Util::FixedPrecision(std::numeric_limits<float>::quiet_NaN()), smallest);
    EXPECT_EQ(Util::FixedPrecision(std::numeric_limits<float>::infinity()), smallest);
    EXPECT_EQ(Util::FixedPrecision(1e20f), smallest);
}

TEST(UtilPassword, MD5EncodePasswordIsTheBase64OfTheDigest) {
    EXPECT_EQ(Util::MD5EncodePassword(""), "1B2M2Y8AsgTpgAmY7PhCfg==");
    EXPECT_EQ(Util::MD5EncodePassword("password"), "X03MO1qnZdYdgyfeuILPmQ==");
    EXPECT_EQ(Util::MD5EncodePassword("123456"), "4QrcOUm6Wau+VuBX8g+IPg==");
    EXPECT_EQ(Util::MD5EncodePassword("密码"), "qBBSBGBKCxHpFvOHmq47Cw=="); // UTF-8 bytes
    EXPECT_EQ(Util::MD5EncodePassword("any text at all").size(), 24u);
}

using Cfg = std::vector<std::pair<std::string, int>>;

TEST(UtilNextDateTime, ReplacesTheNamedPartsThenAddsTheCycle) {
    const DateTime now(2019, 5, 31, 18, 20, 30);
    EXPECT_EQ(Util::NextDateTime(now, Cfg{{"hour", 5}, {"minute", 0}, {"second", 0}, {"cycle", 86400}}),
              DateTime(2019, 6, 1, 5, 0, 0));
    // Not compared with now: the answer may lie in the past.
    EXPECT_EQ(Util::NextDateTime(now, Cfg{{"hour", 5}}), DateTime(2019, 5, 31, 5, 20, 30));
    EXPECT_EQ(Util::NextDateTime(now, Cfg{{"day", 1}, {"cycle", -60}}), DateTime(2019, 5, 1, 18, 19, 30));
    // Milliseconds are dropped.
    EXPECT_EQ(Util::NextDateTime(DateTime(2019, 5, 31, 18, 20, 30, 999), Cfg{}), now);
    // A later entry of the same part wins.
    EXPECT_EQ(Util::NextDateTime(now, Cfg{{"minute", 1}, {"minute", 2}}), DateTime(2019, 5, 31, 18, 2, 30));
}

TEST(UtilNextDateTime, RefusesUnknownKeysAndImpossibleDates) {
    try {
        Util::NextDateTime(DateTime(2019, 5, 31), Cfg{{"hour", 1}, {"week", 2}});
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "不支持的类型:week");
    }
    EXPECT_THROW(Util::NextDateTime(DateTime(2019, 6, 15), Cfg{{"day", 31}}), std::out_of_range);
    EXPECT_THROW(Util::NextDateTime(DateTime(2019, 6, 15), Cfg{{"hour", 24}}), std::out_of_range);
}

TEST(UtilBitArray, SetThenGetGivesTheValueBack) {
    std::vector<bool> data(40, false);
    data[7] = true;
    Util::SetToBitArray(data, 5, 3, 6);
    EXPECT_EQ((std::vector<bool>{data[3], data[4], data[5], data[6], data[7]}),
              (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(Util::GetFromBitArray(data, 3, 6), 5);
    EXPECT_EQ(Util::GetFromBitArray(data, 3, 3), 0);

    Util::SetToBitArray(data, -1, 8, 40);
    EXPECT_EQ(Util::GetFromBitArray(data, 8, 40), -1);
    EXPECT_EQ(Util::GetFromBitArray(data, 5, 9), 0b1101) << "bits 5, 7 and 8";
}

TEST(UtilBitArray, PositionsOutsideTheArrayOrWiderThan32BitsAreRefused) {
    std::vector<bool> data(40, false);
    EXPECT_THROW(Util::GetFromBitArray(data, 38, 41), std::out_of_range);
    EXPECT_THROW(Util::GetFromBitArray(data, -1, 2), std::out_of_range);
    EXPECT_THROW(Util::GetFromBitArray(data, 5, 4), std::out_of_range);
    EXPECT_THROW(Util::GetFromBitArray(data, 0, 33), std::out_of_range);
    EXPECT_THROW(Util::SetToBitArray(data, 1, 39, 41), std::out_of_range);
    EXPECT_EQ(data, std::vector<bool>(40, false));
}

TEST(UtilNetwork, IsSameSegmentComparesTheFirstThreeBytes) {
    using B = std::vector<std::uint8_t>;
    EXPECT_TRUE(Util::IsSameSegment(B{192, 168, 1, 5}, B{192, 168, 1, 200}));
    EXPECT_FALSE(Util::IsSameSegment(B{192, 168, 2, 5}, B{192, 168, 1, 5}));
    EXPECT_FALSE(Util::IsSameSegment(B{192, 168, 1}, B{192, 168, 1}));
    EXPECT_FALSE(Util::IsSameSegment(B{}, B{192, 168, 1, 5}));
    B v6a(16, 0);
    B v6b(16, 9);
    v6a[0] = v6b[0] = 0x20;
    v6a[1] = v6b[1] = 0x01;
    v6a[2] = v6b[2] = 0x0d;
    EXPECT_TRUE(Util::IsSameSegment(v6a, v6b));
}

TEST(UtilRandom, RandomSelectByWeightWithoutPositiveWeightsGivesMinusOne) {
    const std::vector<int> weights{0, -3, 0};
    EXPECT_EQ(
        Util::RandomSelectByWeight(weights, [&](int i) { return weights[static_cast<std::size_t>(i)]; }), -1);
    EXPECT_EQ(Util::RandomSelectByWeight(std::vector<int>{}, [](int) { return 1; }), -1);
}

TEST(UtilRandom, RandomSelectByWeightDrawsInProportionToTheWeights) {
    const std::vector<int> weights{0, 1, -5, 3, 0};
    std::vector<int> counts(weights.size(), 0);
    constexpr int kDraws = 4000;
    for (int n = 0; n < kDraws; ++n) {
        const int i =
            Util::RandomSelectByWeight(weights, [&](int k) { return weights[static_cast<std::size_t>(k)]; });
        ASSERT_GE(i, 0);
        ++counts[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(counts[0] + counts[2] + counts[4], 0) << "weights of 0 or less are never drawn";
    // 1 : 3, so about 1000 and 3000 (five standard deviations are about 140).
    EXPECT_NEAR(counts[1], kDraws / 4, 150);
    EXPECT_NEAR(counts[3], kDraws * 3 / 4, 150);

    // Equal weights: the last index is drawn as often as the first.
    int last = 0;
    for (int n = 0; n < kDraws; ++n) {
        last += Util::RandomSelectByWeight(2, [](int) { return 1; }) == 1 ? 1 : 0;
    }
    EXPECT_NEAR(last, kDraws / 2, 160);
}

TEST(UtilCombination, YieldsTheCombinationsInLexicographicOrderInOneArray) {
    std::vector<std::vector<int>> all;
    const std::vector<int>* array = nullptr;
    for (const std::vector<int>& pick : Util::Combination(2, 4)) {
        if (array == nullptr) {
            array = &pick;
        }
        EXPECT_EQ(&pick, array) << "one array, changed in place";
        all.push_back(pick);
    }
    EXPECT_EQ(all, (std::vector<std::vector<int>>{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));

    const auto collect = [](int n, int c) {
        std::vector<std::vector<int>> out;
        for (const std::vector<int>& pick : Util::Combination(n, c)) {
            out.push_back(pick);
        }
        return out;
    };
    EXPECT_EQ(collect(3, 3), (std::vector<std::vector<int>>{{0, 1, 2}}));
    EXPECT_EQ(collect(1, 3), (std::vector<std::vector<int>>{{0}, {1}, {2}}));
    EXPECT_EQ(collect(3, 5).size(), 10u);
    EXPECT_TRUE(collect(0, 3).empty());
    EXPECT_TRUE(collect(4, 3).empty());
}

TEST(UtilDeleteDirectory, RemovesTheWholeTreeAndIgnoresWhatIsNotThere) {
    TempFolder folder;
    folder.Write("Patches/a.bin", "a");
    folder.Write("Patches/sub/deeper/b.bin", "b");
    folder.Write("keep.txt", "k");
    LogCapture capture;

    Util::DeleteDirectory(folder.Path() / "Patches");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Patches"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "keep.txt"));

    Util::DeleteDirectory(folder.Path() / "Patches");
    Util::DeleteDirectory(folder.Path() / "keep.txt"); // a file is not a directory
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "keep.txt"));
    EXPECT_TRUE(capture.events().empty());
}

} // namespace

TEST(TextSplit, EveryPieceOrOnlyTheNonEmptyOnes) {
    using Views = std::vector<std::string_view>;
    using Texts = std::vector<std::string>;
    EXPECT_EQ(SplitText("a,,b", ','), (Views{"a", "", "b"}));
    EXPECT_EQ(SplitText("", ','), (Views{""}));
    EXPECT_EQ(SplitText(",", ','), (Views{"", ""}));
    EXPECT_EQ(SplitText("abc", ','), (Views{"abc"}));
    EXPECT_EQ(SplitNonEmpty("a;;b;", ';'), (Texts{"a", "b"}));
    EXPECT_EQ(SplitNonEmpty(";", ';'), Texts{});
    EXPECT_EQ(SplitNonEmpty("", ';'), Texts{});
    EXPECT_EQ(SplitNonEmpty("http://a/x.apk;http://b/x.apk", ';'),
              (Texts{"http://a/x.apk", "http://b/x.apk"}));
}
