// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBoxBlur.h"
#include "SxBoxBlurReference.h"
#include "image_test_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Red 0, 90, 180 in a row; the other channels follow red so every channel is
// checked by the same numbers.
sx::ImageRgbaBytes Ramp3x1() {
    sx::ImageRgbaBytes img(3, 1);
    // Steps of 90 keep the two-pixel means whole (45 and 135), so the blur's expected values do
    // not depend on rounding.
    const uint8_t reds[3] = {0, 90, 180};
    for (int x = 0; x < 3; ++x)
        sx::ImageSetPixel(&img, sx::Rgba(255, reds[x], reds[x], reds[x]), x, 0);
    return img;
}

// Checks row 0 from column 0 for as many columns as are listed; a shorter list leaves the rest of
// the row unchecked. Alpha must be 255 throughout.
void ExpectRow(const sx::ImageRgbaBytes& img, std::initializer_list<uint8_t> reds) {
    int x = 0;
    for (uint8_t red : reds) {
        EXPECT_EQ(sx::ImageGetPixel(&img, x, 0), sx::Rgba(255, red, red, red)) << "column " << x;
        ++x;
    }
}

TEST(BoxBlur, WindowReachesRightButNotLeft) {
    // r = 1: a 2 x 2 window of the pixel and its right (and lower) neighbour,
    // so columns 0-1, 1-2 and 2 alone.
    const sx::ImageRgbaBytes src = Ramp3x1();
    sx::ImageRgbaBytes dst(3, 1);
    sx::ImageBoxBlur(&dst, &src, 1.0f);
    // The last column shows that the window is clipped at the edge and divided by the pixels
    // really in it: 180 / 1 = 180, where a fixed divisor would darken it.
    ExpectRow(dst, {45, 135, 180});
}

TEST(BoxBlur, RadiusRoundsHalfUpAndBelowOneCopies) {
    const sx::ImageRgbaBytes src = RandomImage(9, 7, 21);
    // The radius becomes a whole number by rounding half up: 1.4 gives 1, 1.5 gives 2, and 0.4
    // gives 0, which is a plain copy.
    sx::ImageRgbaBytes at1(9, 7), at2(9, 7), at14(9, 7), at15(9, 7), at04(9, 7);
    sx::ImageBoxBlur(&at1, &src, 1.0f);
    sx::ImageBoxBlur(&at2, &src, 2.0f);
    sx::ImageBoxBlur(&at14, &src, 1.4f);
    sx::ImageBoxBlur(&at15, &src, 1.5f);
    sx::ImageBoxBlur(&at04, &src, 0.4f);
    EXPECT_TRUE(SameImage(at14, at1));
    EXPECT_TRUE(SameImage(at15, at2));
    // Guards the two checks above, which would also pass if the radius had no effect at all.
    EXPECT_FALSE(SameImage(at15, at1));
    EXPECT_TRUE(SameImage(at04, src));

    // The copying case must also accept the same image as source and destination.
    sx::ImageRgbaBytes inPlace(src);
    sx::ImageBoxBlur(&inPlace, &inPlace, 0.4f);
    EXPECT_TRUE(SameImage(inPlace, src));
}

TEST(BoxBlur, OnlyTheCommonAreaIsWritten) {
    const sx::RgbaBytes marker = sx::Rgba(1, 2, 3, 4);
    const sx::ImageRgbaBytes src = RandomImage(4, 6, 22);
    // Each image is larger than the other in one direction: src is 4 x 6, dst is 6 x 4, so they
    // share 4 x 4. Columns 4 and 5 of dst must keep the marker, and rows 4 and 5 of src must not
    // enter any mean.
    sx::ImageRgbaBytes dst = UniformImage(6, 4, marker);
    sx::ImageBoxBlur(&dst, &src, 2.0f);
    // The blur of the 4 x 4 common area is the blur of that crop.
    sx::ImageRgbaBytes crop(4, 4), expected(4, 4);
    sx::ImageCopyPixels(&crop, &src);
    sx::ImageBoxBlur(&expected, &crop, 2.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(sx::ImageGetPixel(&dst, x, y), x < 4 ? sx::ImageGetPixel(&expected, x, y) : marker)
                << x << "," << y;
}

// Running sums against the per-pixel window mean, over radii reaching past
// the image as well as small ones, on odd sizes.
class BoxBlurMatchesWindowMean : public ::testing::TestWithParam<float> {};

TEST_P(BoxBlurMatchesWindowMean, OnRandomImages) {
    const float radius = GetParam();
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{13, 5}, std::pair{4, 17}, std::pair{31, 29}}) {
        // The seed comes from the size, so each size has its own repeatable picture: 13 x 5 uses
        // 1305.
        const sx::ImageRgbaBytes src = RandomImage(w, h, uint32_t(w * 100 + h));
        sx::ImageRgbaBytes fast(w, h), plain(w, h);
        sx::ImageBoxBlur(&fast, &src, radius);
        sx::ImageBoxBlurReference(&plain, &src, radius);
        EXPECT_TRUE(SameImage(fast, plain)) << w << "x" << h;
    }
}

std::string RadiusName(const ::testing::TestParamInfo<float>& info) {
    return "Radius" + std::to_string(int(info.param * 10.0f)) + "Tenths";
}

INSTANTIATE_TEST_SUITE_P(Radii, BoxBlurMatchesWindowMean,
                         ::testing::Values(1.0f, 1.5f, 2.0f, 3.0f, 6.0f, 20.0f), RadiusName);

TEST(Sharpen, PushesColoursAwayFromTheBlurAndClamps) {
    // Blur 45, 135, 180: 0 - 0.65*45 clamps to 0, 90 - 0.65*45 = 60.75 -> 60,
    // 180 is its own window.
    const sx::ImageRgbaBytes src = Ramp3x1();
    sx::ImageRgbaBytes dst(3, 1);
    // Sharpening adds amount * (source - blur) to the source. Both left columns lie 45 below their
    // blur and so drop by 29.25; the 60 expected from 60.75 shows truncation, not rounding.
    sx::ImageSharpen(&dst, &src, 0.65f, 1.0f);
    ExpectRow(dst, {0, 60, 180});
}

TEST(Sharpen, AmountZeroKeepsColoursAndAlphaIsAlwaysTheSources) {
    const sx::ImageRgbaBytes src = RandomImage(11, 8, 23);
    sx::ImageRgbaBytes dst(11, 8);
    // With amount 0 the difference from the blur drops out, so the radius must not matter, even a
    // fractional one.
    sx::ImageSharpen(&dst, &src, 0.0f, 1.3f);
    EXPECT_TRUE(SameImage(dst, src));

    sx::ImageSharpen(&dst, &src, 3.0f, 2.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(sx::ImageGetPixel(&dst, x, y).alpha, sx::ImageGetPixel(&src, x, y).alpha);
}

// The mean of equal bytes is that byte whatever the window size, including windows cut off at an
// edge, and source minus blur is then 0, so no sharpening amount may change anything. The fixed
// seed makes a failing trial repeatable.
TEST(BlurAndSharpen, UniformImagesStayUniform) {
    std::mt19937 rng(24);
    for (int trial = 0; trial < 12; ++trial) {
        const sx::RgbaBytes colour = sx::RgbaFromWord(uint32_t(rng()));
        const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 40);
        const sx::ImageRgbaBytes src = UniformImage(w, h, colour);
        for (float radius : {0.4f, 1.0f, 1.5f, 2.6f, 7.0f}) {
            sx::ImageRgbaBytes blurred(w, h), sharpened(w, h);
            sx::ImageBoxBlur(&blurred, &src, radius);
            EXPECT_TRUE(SameImage(blurred, src)) << "blur radius " << radius;
            // The amount grows with the trial, from 0.5 to 11.5, so even a difference of one
            // between source and blur would be magnified.
            sx::ImageSharpen(&sharpened, &src, 0.5f + float(trial), radius);
            EXPECT_TRUE(SameImage(sharpened, src)) << "sharpen radius " << radius;
        }
    }
}

struct SharpenCase {
    // Becomes part of the test's name, so it must be unique and free of spaces and punctuation.
    const char* name;
    float amount, radius;
};

// The fused sharpening against its four-pass definition, with a separate
// destination and in place.
class SharpenMatchesReference : public ::testing::TestWithParam<SharpenCase> {};

TEST_P(SharpenMatchesReference, SeparateAndInPlace) {
    const SharpenCase c = GetParam();
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{23, 9}, std::pair{40, 41}}) {
        const sx::ImageRgbaBytes src = RandomImage(w, h, uint32_t(w + h));
        sx::ImageRgbaBytes expected(w, h), separate(w, h);
        // The separate-destination reference result is the yardstick for the three comparisons
        // that follow.
        sx::ImageSharpenReference(&expected, &src, c.amount, c.radius);
        sx::ImageSharpen(&separate, &src, c.amount, c.radius);
        EXPECT_TRUE(SameImage(separate, expected)) << w << "x" << h << " separate";

        sx::ImageRgbaBytes inPlace(src);
        // When source and destination are one image, the means must still come from the original
        // colours, not from pixels already sharpened.
        sx::ImageSharpen(&inPlace, &inPlace, c.amount, c.radius);
        EXPECT_TRUE(SameImage(inPlace, expected)) << w << "x" << h << " in place";

        sx::ImageRgbaBytes referenceInPlace(src);
        // The reference is held to the same in-place rule as the fused version.
        sx::ImageSharpenReference(&referenceInPlace, &referenceInPlace, c.amount, c.radius);
        EXPECT_TRUE(SameImage(referenceInPlace, expected)) << w << "x" << h << " reference in place";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharpenMatchesReference,
    ::testing::Values(SharpenCase{"PreviewCrispening", 0.65f, 1.0f},  // the application's only call
                      SharpenCase{"RadiusBelowOne", 0.65f, 0.4f},     // mixes the copy with the r = 1 blur
                      SharpenCase{"FractionalRadius", 1.2f, 1.3f},    // mixes the r = 1 and r = 2 blurs
                      SharpenCase{"WholeRadiusStrong", 2.5f, 3.0f},   // blend weight exactly 1
                      SharpenCase{"HalfRadiusRoundsUp", 0.8f, 2.5f}), // blur at 2.5 uses r = 3
    [](const ::testing::TestParamInfo<SharpenCase>& info) { return std::string(info.param.name); });

TEST(BlurAndSharpen, InPlaceBlurMatchesSeparateDestination) {
    // Radius 4.5 rounds up to 5; radii that round to 0 only copy, and their in-place case is
    // tested with the rounding above.
    for (float radius : {1.0f, 2.0f, 4.5f}) {
        const sx::ImageRgbaBytes src = RandomImage(27, 19, 25);
        // inPlace starts as its own copy of src, so overwriting it leaves src intact for the
        // separate run.
        sx::ImageRgbaBytes separate(27, 19), inPlace(src);
        sx::ImageBoxBlur(&separate, &src, radius);
        sx::ImageBoxBlur(&inPlace, &inPlace, radius);
        EXPECT_TRUE(SameImage(inPlace, separate)) << "radius " << radius;
    }
}

} // namespace
