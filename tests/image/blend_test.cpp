// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBlend.h"

#include <gtest/gtest.h>

namespace {

// Pins the two per-pixel blends to worked byte values, then holds the whole-image blends to the
// per-pixel ones. Each parameterised case carries its inputs, the expected result and a reason
// that is printed on failure. The last two tests build small images from the pixel index, so no
// random numbers are involved, and then compare the image calls pixel by pixel or check the alpha
// they leave.
struct BlendCase {
    uint8_t from, to;
    // Not limited to 0..1: at 2 the mix overshoots, so 200 toward 255 gives 200 + 2 * 55 = 310
    // before the clamp.
    float t;
    uint8_t expected;
    const char* why;
};

class BlendToward : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendToward, EveryChannelMixesTruncatedAndClamped) {
    const BlendCase c = GetParam();
    sx::RgbaBytes px = sx::Rgba(c.from, c.from, c.from, c.from);
    sx::BlendPixelToward(&px, sx::Rgba(c.to, c.to, c.to, c.to), c.t);
    EXPECT_EQ(px, sx::Rgba(c.expected, c.expected, c.expected, c.expected)) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlendToward,
                         ::testing::Values(BlendCase{100, 201, 0.5f, 150, "150.5 truncates, no rounding"},
                                           BlendCase{37, 201, 0.0f, 37, "t = 0 leaves the pixel"},
                                           BlendCase{37, 201, 1.0f, 201, "t = 1 gives the colour"},
                                           BlendCase{200, 255, 2.0f, 255, "310 clamps to 255"},
                                           BlendCase{50, 0, 2.0f, 0, "-50 clamps to 0"}));

// Pixels are listed alpha first: {128, 200, 0, 0} is red 200 at alpha 128. Over opaque red 100
// that gives (200 * 128 + 100 * 127) / 255 = 150.2, hence 150.
struct OverCase {
    sx::RgbaBytes dst, colour, expected;
    const char* why;
};

class CompositeOver : public ::testing::TestWithParam<OverCase> {};

TEST_P(CompositeOver, SourceOverStraightColours) {
    const OverCase c = GetParam();
    sx::RgbaBytes px = c.dst;
    sx::CompositePixelOver(&px, c.colour);
    EXPECT_EQ(px, c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompositeOver,
    ::testing::Values(OverCase{{255, 100, 0, 0}, {128, 200, 0, 0}, {255, 150, 0, 0}, "weighted mean, half up"},
                      OverCase{{77, 1, 2, 3}, {0, 200, 200, 200}, {77, 1, 2, 3}, "alpha 0 changes nothing"},
                      OverCase{{77, 1, 2, 3}, {255, 9, 8, 7}, {255, 9, 8, 7}, "opaque colour replaces"},
                      OverCase{{0, 50, 60, 70}, {90, 9, 8, 7}, {90, 9, 8, 7}, "over transparent: colour"},
                      OverCase{{0, 50, 60, 70}, {0, 9, 8, 7}, {0, 0, 0, 0}, "both alphas 0: all zero"}));

TEST(ImageBlends, WholeImageFormsMatchThePixelForms) {
    sx::ImageRgbaBytes a(5, 3), b(5, 3);
    // The alpha of b climbs from 0 to 14 * 17 = 238, so the first pixel has a fully transparent
    // source. No value leaves 0..255, so the casts do not wrap.
    for (int i = 0; i < 15; ++i) {
        a.pixels[i] = sx::Rgba(uint8_t(255 - i * 7), uint8_t(i * 13), uint8_t(i * 5), 200);
        b.pixels[i] = sx::Rgba(uint8_t(i * 17), 250, uint8_t(255 - i), uint8_t(i * 3));
    }
    sx::ImageRgbaBytes blended(a), composited(a);
    sx::ImageBlendToward(&blended, &b, 0.3f);
    sx::ImageCompositeOver(&composited, &b);
    for (int i = 0; i < 15; ++i) {
        sx::RgbaBytes p = a.pixels[i], q = a.pixels[i];
        sx::BlendPixelToward(&p, b.pixels[i], 0.3f);
        sx::CompositePixelOver(&q, b.pixels[i]);
        EXPECT_EQ(blended.pixels[i], p);
        EXPECT_EQ(composited.pixels[i], q);
    }
}

TEST(ImageBlends, CompositeOntoOpaqueCanvasStaysOpaque) {
    sx::ImageRgbaBytes canvas(4, 4), layer(4, 4);
    sx::ImageFill(&canvas, sx::Rgba(255, 10, 20, 30));
    for (int i = 0; i < 16; ++i)
        layer.pixels[i] = sx::Rgba(uint8_t(i * 16), 200, 100, 50);
    sx::ImageCompositeOver(&canvas, &layer);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(canvas.pixels[i].alpha, 255);
}

} // namespace
