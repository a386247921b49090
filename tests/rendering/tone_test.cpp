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

SxRgbaBytes Colorized(SxRgbaBytes px, SxRgbaBytes colour, float amount) {
    SxImageRgbaBytes img = UniformImage(1, 1, px);
    SxImageColorize(&img, colour, amount);
    return img.pixels[0];
}

struct ColorizeCase {
    uint8_t grey;
    float amount;
    SxRgbaBytes expected;
    const char* name;
};

class Colorize : public ::testing::TestWithParam<ColorizeCase> {};

TEST_P(Colorize, WorkedExamples) {
    const ColorizeCase c = GetParam();
    EXPECT_EQ(Colorized(SxRgba(255, c.grey, c.grey, c.grey), SxRgba(255, 200, 150, 100), c.amount),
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
    EXPECT_EQ(Colorized(SxRgba(90, 100, 100, 100), SxRgba(0, 200, 150, 100), 1.0f), SxRgba(90, 156, 117, 78));
}

// With AVX2 (eight pixels at a time) and without (four), and the last few
// pixels of a row alone.
TEST(Colorize, WholeImageMatchesTheReference) {
    SxImageRgbaBytes img = RandomImage(37, 23, 11);
    for (const bool avx2 : {true, false})
        for (float amount : {0.0f, 0.3f, 0.625f, 1.0f, 1.4f}) {
            const SxRgbaBytes colour = SxRgba(77, 231, 12, 140);
            SxImageRgbaBytes out(img), expected(img);
            SxAllowAvx2(avx2);
            SxImageColorize(&out, colour, amount);
            SxAllowAvx2(true);
            SxImageColorizeReference(&expected, colour, amount);
            ASSERT_TRUE(SameImage(out, expected)) << "amount " << amount << (avx2 ? "" : ", SSE2 only");
        }
}

TEST(AddGrain, MidGreyGrainLeavesTheImageUnchanged) {
    SxImageRgbaBytes img = RandomImage(9, 7, 12);
    SxImageGreyBytes grain(9, 7);
    for (size_t i = 0; i < grain.byteCount(); ++i)
        grain.data[i] = 127;
    SxImageRgbaBytes out(img);
    SxImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, 0.125f);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        ASSERT_EQ(out.pixels[i], img.pixels[i]);
}

TEST(AddGrain, WhiteGrainAtAnEighthAddsAnEighthOfTheClampedOffset) {
    SxImageRgbaBytes img = UniformImage(2, 2, SxRgba(90, 100, 200, 0));
    SxImageGreyBytes grain(2, 2);
    for (size_t i = 0; i < grain.byteCount(); ++i)
        grain.data[i] = 255;
    SxImageAddGrain(&img, &grain, 0, 6.0f, 1.0f, 0.125f);
    // floor((228 + 700) / 8) = 116, floor((255 + 1400) / 8) = 206, floor((128 + 0) / 8) = 16
    EXPECT_EQ(img.pixels[3], SxRgba(90, 116, 206, 16));
}

TEST(AddGrain, WholeImageMatchesTheReferenceWithAWiderGrainMap) {
    SxImageRgbaBytes img = RandomImage(31, 17, 13);
    SxImageGreyBytes grain(40, 20); // read with its own row stride
    FillRandom(&grain, 14);
    for (float amount : {0.125f, 0.5f, 0.9f}) {
        SxImageRgbaBytes out(img), expected(img);
        SxImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, amount);
        SxImageAddGrainReference(&expected, &grain, 0, 6.0f, 1.0f, amount);
        ASSERT_TRUE(SameImage(out, expected)) << "amount " << amount;
    }
}

// The render's amount takes an integer form: every channel byte against
// every grain byte, with a row length that leaves a tail after groups of four.
TEST(AddGrain, AnEighthMatchesTheReferenceForEveryPair) {
    SxImageRgbaBytes img = RandomImage(259, 256, 15);
    SxImageGreyBytes grain(259, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 259; ++x) {
            SxRgbaBytes& p = img.pixels[y * 259 + x];
            p.red = uint8_t(x);
            p.blue = uint8_t(255 - x);
            grain.data[y * 259 + x] = uint8_t(y);
        }
    SxImageRgbaBytes out(img), expected(img);
    SxImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, 0.125f);
    SxImageAddGrainReference(&expected, &grain, 0, 6.0f, 1.0f, 0.125f);
    EXPECT_TRUE(SameImage(out, expected));
}

TEST(AddGrain, WithoutAMapMakesTheBlurredNoiseMap) {
    SxImageRgbaBytes img = RandomImage(120, 80, 15);
    const float detail = 120.0f / 2024.0f * 40.0f; // large enough that the blur acts
    SxImageGreyBytes grain(120, 80);
    SxGreyFillNoise(&grain, 0, 6.0f, detail);
    SxGreyBlur(&grain, &grain, detail * 1.5f);
    SxImageRgbaBytes expected(img), made(img);
    SxImageAddGrain(&expected, &grain, 0, 6.0f, detail, 0.125f);
    SxImageAddGrain(&made, nullptr, 0, 6.0f, detail, 0.125f);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        ASSERT_EQ(made.pixels[i], expected.pixels[i]) << i;
    SxImageRgbaBytes reference(img);
    SxImageAddGrainReference(&reference, nullptr, 0, 6.0f, detail, 0.125f);
    EXPECT_TRUE(SameImage(made, reference));
}

TEST(AddGrain, TooSmallMapLeavesTheImageUnchanged) {
    SxImageRgbaBytes img = RandomImage(8, 8, 16);
    SxImageGreyBytes grain(7, 8);
    SxImageRgbaBytes out(img);
    SxImageAddGrain(&out, &grain, 0, 6.0f, 1.0f, 0.5f);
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
    const float amount = GetParam().amount;
    SxImageRgbaBytes img = RandomImage(13, 5, 17);
    const SxRgbaBytes colour = SxRgba(10, 250, 128, 3);
    SxImageRgbaBytes out(img);
    SxImageBlendColor(&out, colour, amount);
    for (size_t i = 0; i < img.pixelCount(); ++i) {
        SxRgbaBytes p = img.pixels[i];
        SxBlendPixelToward(&p, colour, amount);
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
