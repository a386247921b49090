// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBlend.h"
#include "SxGreyBlur.h"
#include "SxNoise.h"
#include "SxTone.h"
#include "SxToneReference.h"
#include "SxWideSimd.h"
#include "rgba_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the in-place tone operations ImageColorize, ImageAddGrain and ImageBlendColor on small
// uniform or random images and compares the bytes with hand-worked pixels, the reference functions
// or the single-pixel blend. Since the operations overwrite their input, the tests on random
// images work on copies and keep the source for comparison. The worked colour examples go through
// a 1 x 1 image, so that a result can be checked as one pixel. The AVX2 switch is shared between
// tests, so a test that turns it off has to turn it on again.
sx::RgbaBytes Colorized(sx::RgbaBytes px, sx::RgbaBytes colour, float amount) {
    sx::ImageRgbaBytes img = UniformImage(1, 1, px);
    sx::ImageColorize(&img, colour, amount);
    return img.pixels[0];
}

struct ColorizeCase {
    uint8_t grey;
    float amount;
    sx::RgbaBytes expected;
    const char* name;
};

// TEST_P cases run under the instantiated name Duotone/Colorize, so the plain TEST(Colorize, ...)
// cases below can use the same suite name without sharing this fixture.
class Colorize : public ::testing::TestWithParam<ColorizeCase> {};

TEST_P(Colorize, WorkedExamples) {
    const ColorizeCase c = GetParam();
    EXPECT_EQ(Colorized(sx::Rgba(255, c.grey, c.grey, c.grey), sx::Rgba(255, 200, 150, 100), c.amount),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Duotone, Colorize,
    ::testing::Values(ColorizeCase{100, 1.0f, {255, 156, 117, 78}, "dark_half_toward_colour"},
                      ColorizeCase{220, 1.0f, {255, 239, 226, 212}, "light_half_toward_white"},
                      ColorizeCase{100, 0.625f, {255, 135, 110, 86}, "partial_amount"},
                      ColorizeCase{0, 0.7f, {255, 0, 0, 0}, "black_stays_black"},
                      ColorizeCase{255, 0.5f, {255, 255, 255, 255}, "white_stays_white"},
                      // 255 * (1 - a) + 255 * a falls just short of 255 in single precision.
                      ColorizeCase{
                          255, 0.261249989f, {254, 254, 254, 254}, "white_truncates_at_some_amounts"},
                      ColorizeCase{0, 0.261249989f, {254, 0, 0, 0}, "opaque_alpha_truncates_too"}),
    [](const ::testing::TestParamInfo<ColorizeCase>& i) { return std::string(i.param.name); });

TEST(Colorize, ColourAlphaHasNoInfluenceAndPixelAlphaIsKept) {
    EXPECT_EQ(Colorized(sx::Rgba(90, 100, 100, 100), sx::Rgba(0, 200, 150, 100), 1.0f),
              sx::Rgba(90, 156, 117, 78));
}

// With AVX2 (eight pixels at a time) and without (four), and the last few
// pixels of a row alone.
TEST(Colorize, WholeImageMatchesTheReference) {
    // A row of 37 leaves five pixels after groups of eight and one after groups of four, so both
    // widths reach their tail code.
    sx::ImageRgbaBytes img = RandomImage(37, 23, 11);
    for (const bool avx2 : {true, false})
        for (float amount : {0.0f, 0.3f, 0.625f, 1.0f, 1.4f}) {
            const sx::RgbaBytes colour = sx::Rgba(77, 231, 12, 140);
            sx::ImageRgbaBytes out(img), expected(img);
            sx::AllowAvx2(avx2);
            sx::ImageColorize(&out, colour, amount);
            // Switched back before the assertion, because a failing ASSERT leaves the test at once
            // and later tests would then run without AVX2.
            sx::AllowAvx2(true);
            sx::ImageColorizeReference(&expected, colour, amount);
            ASSERT_TRUE(SameImage(out, expected)) << "amount " << amount << (avx2 ? "" : ", SSE2 only");
        }
}

// Grain 127 is the neutral value: its offset is 0, and mixing a channel with itself at 1/8 and 7/8
// is exact, so truncation loses nothing.
TEST(AddGrain, MidGreyGrainLeavesTheImageUnchanged) {
    sx::ImageRgbaBytes img = RandomImage(9, 7, 12);
    sx::ImageGreyBytes grain(9, 7);
    for (size_t i = 0; i < grain.byteCount(); ++i)
        grain.data[i] = 127;
    sx::ImageRgbaBytes out(img);
    sx::ImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, 0.125f);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        ASSERT_EQ(out.pixels[i], img.pixels[i]);
}

// White grain lies 128 above the neutral 127. Each sum below is the channel plus 128, clamped to
// 255, plus seven times the channel; alpha 90 stays.
TEST(AddGrain, WhiteGrainAtAnEighthAddsAnEighthOfTheClampedOffset) {
    sx::ImageRgbaBytes img = UniformImage(2, 2, sx::Rgba(90, 100, 200, 0));
    sx::ImageGreyBytes grain(2, 2);
    for (size_t i = 0; i < grain.byteCount(); ++i)
        grain.data[i] = 255;
    sx::ImageAddGrain(&img, &grain, 0, 6.0f, 1.0f, 0.125f);
    // floor((228 + 700) / 8) = 116, floor((255 + 1400) / 8) = 206, floor((128 + 0) / 8) = 16
    EXPECT_EQ(img.pixels[3], sx::Rgba(90, 116, 206, 16));
}

TEST(AddGrain, WholeImageMatchesTheReferenceWithAWiderGrainMap) {
    sx::ImageRgbaBytes img = RandomImage(31, 17, 13);
    // Pixel (x, y) belongs to grain byte y * 40 + x. Stepping by the image's width of 31 would
    // slip nine bytes further on each row.
    sx::ImageGreyBytes grain(40, 20); // read with its own row stride
    FillRandom(&grain, 14);
    for (float amount : {0.125f, 0.5f, 0.9f}) {
        sx::ImageRgbaBytes out(img), expected(img);
        sx::ImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, amount);
        sx::ImageAddGrainReference(&expected, &grain, 0, 6.0f, 1.0f, amount);
        ASSERT_TRUE(SameImage(out, expected)) << "amount " << amount;
    }
}

// The render's amount takes an integer form: every channel byte against
// every grain byte, with a row length that leaves a tail after groups of four.
TEST(AddGrain, AnEighthMatchesTheReferenceForEveryPair) {
    // 259 is 64 groups of four plus three. Columns 0 to 255 give every channel value and rows 0 to
    // 255 every grain value; the byte casts wrap in the last three columns, so x = 256 gives red 0
    // and blue 255.
    sx::ImageRgbaBytes img = RandomImage(259, 256, 15);
    sx::ImageGreyBytes grain(259, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 259; ++x) {
            sx::RgbaBytes& p = img.pixels[y * 259 + x];
            p.red = uint8_t(x);
            p.blue = uint8_t(255 - x);
            grain.data[y * 259 + x] = uint8_t(y);
        }
    sx::ImageRgbaBytes out(img), expected(img);
    sx::ImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, 0.125f);
    sx::ImageAddGrainReference(&expected, &grain, 0, 6.0f, 1.0f, 0.125f);
    EXPECT_TRUE(SameImage(out, expected));
}

TEST(AddGrain, WithoutAMapMakesTheBlurredNoiseMap) {
    sx::ImageRgbaBytes img = RandomImage(120, 80, 15);
    // Comes to about 2.37, which makes the blur argument below about 3.56. The hand-made map must
    // use the same 0, 6 and detail as the call without a map, or the two results could not agree.
    const float detail = 120.0f / 2024.0f * 40.0f; // large enough that the blur acts
    sx::ImageGreyBytes grain(120, 80);
    sx::GreyFillNoise(&grain, 0, 6.0f, detail);
    sx::GreyBlur(&grain, &grain, detail * 1.5f);
    sx::ImageRgbaBytes expected(img), made(img);
    sx::ImageAddGrain(&expected, &grain, 0, 6.0f, detail, 0.125f);
    sx::ImageAddGrain(&made, nullptr, 0, 6.0f, detail, 0.125f);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        ASSERT_EQ(made.pixels[i], expected.pixels[i]) << i;
    sx::ImageRgbaBytes reference(img);
    sx::ImageAddGrainReference(&reference, nullptr, 0, 6.0f, detail, 0.125f);
    EXPECT_TRUE(SameImage(made, reference));
}

// The map is only one column short, yet no pixel may change, not even those it does cover.
TEST(AddGrain, TooSmallMapLeavesTheImageUnchanged) {
    sx::ImageRgbaBytes img = RandomImage(8, 8, 16);
    sx::ImageGreyBytes grain(7, 8);
    sx::ImageRgbaBytes out(img);
    sx::ImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, 0.5f);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        ASSERT_EQ(out.pixels[i], img.pixels[i]);
}

struct BlendColorCase {
    float amount;
    const char* name;
};

class BlendColor : public ::testing::TestWithParam<BlendColorCase> {};

// Four pixels at a time and the last ones of a row on their own, against the
// pixel blend; amounts outside 0..1 exercise its clamps.
TEST_P(BlendColor, EveryChannelIncludingAlphaMovesTowardTheColour) {
    // Rows of 13 leave one pixel after three groups of four. The colour's alpha of 3 counts here,
    // unlike in Colorize.
    const float amount = GetParam().amount;
    sx::ImageRgbaBytes img = RandomImage(13, 5, 17);
    const sx::RgbaBytes colour = sx::Rgba(10, 250, 128, 3);
    sx::ImageRgbaBytes out(img);
    sx::ImageBlendColor(&out, colour, amount);
    for (size_t i = 0; i < img.pixelCount(); ++i) {
        sx::RgbaBytes p = img.pixels[i];
        sx::BlendPixelToward(&p, colour, amount);
        ASSERT_EQ(out.pixels[i], p) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, BlendColor,
                         ::testing::Values(BlendColorCase{0.0f, "none"}, BlendColorCase{0.37f, "some"},
                                           BlendColorCase{0.425f, "pipeline_wash"},
                                           BlendColorCase{1.0f, "all"}, BlendColorCase{1.5f, "beyond"},
                                           BlendColorCase{-0.25f, "negative"}),
                         [](const ::testing::TestParamInfo<BlendColorCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
