// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxGreyBlur.h"
#include "SxGreyBlurReference.h"
#include "grey_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The reference box pass of whole radius n (n must be within the width's limit).
sx::ImageGreyBytes DirectBoxMean(const sx::ImageGreyBytes& src, int n) {
    sx::ImageGreyBytes out(src.width, src.height);
    sx::GreyBoxBlurReference(&out, &src, float(n));
    return out;
}

sx::ImageGreyBytes Twice(const sx::ImageGreyBytes& src, float radius) {
    sx::ImageGreyBytes out(src);
    sx::GreyBoxBlurTwice(&out, &src, radius);
    return out;
}

struct BoxCase {
    int width, height;
    float radius;
    int expectedN;
};

class BoxPass : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxPass, MatchesTheClampedMeanSeparateAndInPlace) {
    const BoxCase c = GetParam();
    sx::ImageGreyBytes src(c.width, c.height);
    FillRandom(&src, uint32_t(c.width * 131 + c.height));
    const sx::ImageGreyBytes expected = DirectBoxMean(src, c.expectedN);

    sx::ImageGreyBytes dst(c.width, c.height);
    sx::GreyBoxBlur(&dst, &src, c.radius);
    EXPECT_TRUE(SameBytes(dst, expected));

    sx::ImageGreyBytes inPlace(src);
    sx::GreyBoxBlur(&inPlace, &inPlace, c.radius);
    EXPECT_TRUE(SameBytes(inPlace, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BoxPass,
    ::testing::Values(BoxCase{4, 4, 1.0f, 1},     // smallest map that blurs: 2n + 2 = width
                      BoxCase{17, 9, 2.7f, 2},    // radius truncates
                      BoxCase{10, 3, 7.0f, 4},    // limited by the width to 4; taller window than the map
                      BoxCase{10, 30, 4.0f, 4},   // the limit itself
                      BoxCase{33, 21, 6.0f, 6},   // several ring turns
                      BoxCase{64, 1, 3.0f, 3},    // a single row: all rows are the clamped edge
                      BoxCase{41, 27, 9.5f, 9},   // past the directly summed radii: running sums
                      BoxCase{12, 40, 30.0f, 5}), // running sums at their width limit
    [](const ::testing::TestParamInfo<BoxCase>& i) {
        return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "_n" +
               std::to_string(i.param.expectedN);
    });

TEST(GreyBoxBlur, SingleWhitePixelSpreadsToThreeByThreeOf28) {
    sx::ImageGreyBytes src(7, 7), dst(7, 7);
    src.data[3 * 7 + 3] = 255;
    sx::GreyBoxBlur(&dst, &src, 1.0f);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            EXPECT_EQ(dst.data[y * 7 + x], inside ? 28 : 0) << x << "," << y;
        }
}

TEST(GreyBoxBlur, ZeroPassRadiusLeavesDestinationAlone) {
    sx::ImageGreyBytes src(8, 5), dst(8, 5);
    FillRandom(&src, 1);
    for (size_t i = 0; i < dst.byteCount(); ++i)
        dst.data[i] = 77;
    sx::GreyBoxBlur(&dst, &src, 0.9f); // truncates to 0
    sx::ImageGreyBytes narrow(3, 5), narrowDst(3, 5);
    FillRandom(&narrow, 2);
    narrowDst.data[0] = 77;
    sx::GreyBoxBlur(&narrowDst, &narrow, 5.0f); // limit int(3 * 0.5 - 1) = 0
    for (size_t i = 0; i < dst.byteCount(); ++i)
        EXPECT_EQ(dst.data[i], 77);
    EXPECT_EQ(narrowDst.data[0], 77);
    EXPECT_EQ(narrowDst.data[1], 0);

    sx::ImageGreyBytes small(7, 5); // too small to receive an 8 x 5 result
    sx::GreyBoxBlur(&small, &src, 2.0f);
    for (size_t i = 0; i < small.byteCount(); ++i)
        EXPECT_EQ(small.data[i], 0);
}

TEST(GreyBoxBlur, TwiceIsTwoHalfRadiusPasses) {
    sx::ImageGreyBytes src(23, 19);
    FillRandom(&src, 3);
    const sx::ImageGreyBytes expected = DirectBoxMean(DirectBoxMean(src, 2), 2);
    EXPECT_TRUE(SameBytes(Twice(src, 5.0f), expected)); // 5 * 0.5 = 2.5 -> 2
}

TEST(GreyBlur, UniformMapStaysUniform) {
    for (float radius : {1.5f, 2.0f, 4.25f, 6.7f, 11.0f}) {
        sx::ImageGreyBytes map(31, 12);
        for (size_t i = 0; i < map.byteCount(); ++i)
            map.data[i] = 181;
        sx::GreyBlur(&map, &map, radius);
        for (size_t i = 0; i < map.byteCount(); ++i)
            ASSERT_EQ(map.data[i], 181) << "radius " << radius;
    }
}

// Byte-wise blend of two results with integer weight wi / 256 for b.
sx::ImageGreyBytes Blend(const sx::ImageGreyBytes& a, const sx::ImageGreyBytes& b, int wi) {
    sx::ImageGreyBytes out(a);
    for (size_t i = 0; i < out.byteCount(); ++i)
        out.data[i] = uint8_t((b.data[i] * wi + a.data[i] * (256 - wi) + 127) >> 8);
    return out;
}

TEST(GreyBlur, WholeRadiiComeInEqualPairs) {
    sx::ImageGreyBytes src(40, 30);
    FillRandom(&src, 4);
    auto blurred = [&](float r) {
        sx::ImageGreyBytes m(src);
        sx::GreyBlur(&m, &m, r);
        return m;
    };
    EXPECT_TRUE(SameBytes(blurred(2.0f), blurred(3.0f)));
    EXPECT_TRUE(SameBytes(blurred(2.0f), DirectBoxMean(DirectBoxMean(src, 1), 1)));
    EXPECT_TRUE(SameBytes(blurred(2.5f), blurred(2.0f))); // blend of two equal results
    EXPECT_TRUE(SameBytes(blurred(1.0f), src));
    EXPECT_FALSE(SameBytes(blurred(4.0f), blurred(3.0f)));
}

TEST(GreyBlur, FractionalRadiusBlendsTheNeighbouringWholeRadii) {
    sx::ImageGreyBytes src(40, 30);
    FillRandom(&src, 5);
    sx::ImageGreyBytes quarter(src);
    sx::GreyBlur(&quarter, &quarter, 4.25f);
    // 4 -> two 5 x 5 passes at weight 192; 5 -> 2.5 -> 2, the same passes, at 64;
    // the blend of equal maps is the map itself (rounded shift).
    EXPECT_TRUE(SameBytes(quarter, Blend(Twice(src, 4.0f), Twice(src, 5.0f), 64)));

    sx::ImageGreyBytes half(src);
    sx::GreyBlur(&half, &half, 1.5f); // the unblurred map and two 3 x 3 passes, 128 each
    EXPECT_TRUE(SameBytes(half, Blend(src, Twice(src, 2.0f), 128)));
    EXPECT_FALSE(SameBytes(half, src));

    sx::ImageGreyBytes odd(src);
    sx::GreyBlur(&odd, &odd, 3.75f); // 3 (two 3 x 3) at 64, 4 (two 5 x 5) at 192
    EXPECT_TRUE(SameBytes(odd, Blend(Twice(src, 3.0f), Twice(src, 4.0f), 192)));
}

TEST(GreyBlur, DistinctMapsGetTheSameResultAsInPlace) {
    sx::ImageGreyBytes src(25, 14);
    FillRandom(&src, 6);
    for (float radius : {0.0f, 0.5f, 1.0f, 1.5f, 3.3f, 4.0f}) {
        sx::ImageGreyBytes inPlace(src), dst(25, 14);
        sx::GreyBlur(&inPlace, &inPlace, radius);
        sx::GreyBlur(&dst, &src, radius);
        EXPECT_TRUE(SameBytes(dst, inPlace)) << "radius " << radius;
    }
}

} // namespace
