// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBlend.h"
#include "SxWideSimd.h"
#include "image_test_helpers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The whole-image blends take faster paths than the per-pixel forms; on
// random images, with many fully transparent and fully opaque pixels on both
// sides, every byte must still agree.
sx::ImageRgbaBytes RandomImageWithExtremeAlphas(int width, int height, uint32_t seed) {
    sx::ImageRgbaBytes img = RandomImage(width, height, seed);
    std::mt19937 rng(seed + 1);
    for (size_t i = 0; i < img.pixelCount(); ++i) {
        const uint32_t pick = rng() % 4;
        if (pick == 0)
            img.pixels[i].alpha = 0;
        else if (pick == 1)
            img.pixels[i].alpha = 255;
    }
    return img;
}

// With AVX2 where the processor has it, and without.
class ImageBlendsBothWidths : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { sx::AllowAvx2(GetParam()); }
    void TearDown() override { sx::AllowAvx2(true); }
};

TEST_P(ImageBlendsBothWidths, CompositeOverMatchesThePixelFormOnRandomImages) {
    // Runs of opaque canvas long enough for the eight-pixel step.
    sx::ImageRgbaBytes dst0 = RandomImageWithExtremeAlphas(67, 41, 31);
    for (int y = 0; y < dst0.height; y += 2)
        for (int x = 0; x < 40; ++x)
            dst0.pixels[size_t(y) * 67 + size_t(x)].alpha = 255;
    const sx::ImageRgbaBytes src = RandomImageWithExtremeAlphas(67, 41, 32);
    sx::ImageRgbaBytes whole(dst0), perPixel(dst0);
    sx::ImageCompositeOver(&whole, &src);
    for (size_t i = 0; i < perPixel.pixelCount(); ++i)
        sx::CompositePixelOver(&perPixel.pixels[i], src.pixels[i]);
    EXPECT_TRUE(SameImage(whole, perPixel));
}

// The opaque-canvas path works in integers: every (canvas byte, colour byte,
// colour alpha) triple must give the double arithmetic's byte.
TEST_P(ImageBlendsBothWidths, CompositeOverOpaqueCanvasMatchesThePixelFormForEveryByteTriple) {
    sx::ImageRgbaBytes canvas(256, 256), layer(256, 256);
    for (int sA = 0; sA < 256; ++sA) {
        for (int p = 0; p < 256; ++p)
            for (int c = 0; c < 256; ++c) {
                canvas.pixels[p * 256 + c] = sx::Rgba(255, uint8_t(p), uint8_t(255 - p), uint8_t(p ^ 0x5A));
                layer.pixels[p * 256 + c] =
                    sx::Rgba(uint8_t(sA), uint8_t(c), uint8_t(c ^ 0xA5), uint8_t(255 - c));
            }
        sx::ImageRgbaBytes whole(canvas), perPixel(canvas);
        sx::ImageCompositeOver(&whole, &layer);
        for (size_t i = 0; i < perPixel.pixelCount(); ++i)
            sx::CompositePixelOver(&perPixel.pixels[i], layer.pixels[i]);
        ASSERT_TRUE(SameImage(whole, perPixel)) << "colour alpha " << sA;
    }
}

INSTANTIATE_TEST_SUITE_P(Avx2, ImageBlendsBothWidths, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Allowed" : "Off"; });

TEST(ImageBlends, CompositeOverTransparentCanvasMatchesThePixelFormForEveryColour) {
    sx::ImageRgbaBytes canvas = RandomImage(256, 256, 35), layer(256, 256);
    for (int sA = 0; sA < 256; ++sA)
        for (int c = 0; c < 256; ++c) {
            canvas.pixels[sA * 256 + c].alpha = 0;
            layer.pixels[sA * 256 + c] =
                sx::Rgba(uint8_t(sA), uint8_t(c), uint8_t(c ^ 0xA5), uint8_t(255 - c));
        }
    sx::ImageRgbaBytes whole(canvas), perPixel(canvas);
    sx::ImageCompositeOver(&whole, &layer);
    for (size_t i = 0; i < perPixel.pixelCount(); ++i)
        sx::CompositePixelOver(&perPixel.pixels[i], layer.pixels[i]);
    EXPECT_TRUE(SameImage(whole, perPixel));
}

TEST(ImageBlendsOnRandomImages, BlendTowardMatchesThePixelForm) {
    const sx::ImageRgbaBytes dst0 = RandomImage(53, 29, 33);
    const sx::ImageRgbaBytes other = RandomImage(53, 29, 34);
    // Inside 0..1 and extrapolating both ways, where the clamp matters.
    for (float t : {0.0f, 0.35f, 0.5f, 1.0f, 1.7f, -0.6f}) {
        sx::ImageRgbaBytes whole(dst0), perPixel(dst0);
        sx::ImageBlendToward(&whole, &other, t);
        for (size_t i = 0; i < perPixel.pixelCount(); ++i)
            sx::BlendPixelToward(&perPixel.pixels[i], other.pixels[i], t);
        EXPECT_TRUE(SameImage(whole, perPixel)) << "t = " << t;
    }
}

} // namespace
