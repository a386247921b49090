// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxComposite.h"
#include "SxCompositeReference.h"
#include "SxWideSimd.h"
#include "rgba_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the soft-light and multiply merges of a layer onto a base, first with worked pixels, then
// against reference versions whose output must agree to the byte. A test fills a base and a layer,
// lets the merge write a destination, which may be the base itself, and compares single pixels or
// whole images. The multiply sweep also switches two shared settings, AVX2 use and the thread
// count, so the order of calls matters there. Colours are built alpha first.
struct SoftLightCase {
    // One value serves all three colour channels. The layer comes first here, while the merge
    // calls take the base before the layer.
    uint8_t layer, base, expected;
    const char* name;
};

class SoftLight : public ::testing::TestWithParam<SoftLightCase> {};

TEST_P(SoftLight, WorkedExamplesWithTheLayersAlpha) {
    const SoftLightCase c = GetParam();
    sx::ImageRgbaBytes base = UniformImage(2, 2, sx::Rgba(255, c.base, c.base, c.base));
    const sx::ImageRgbaBytes layer = UniformImage(2, 2, sx::Rgba(40, c.layer, c.layer, c.layer));
    sx::ImageSoftLight(&base, &base, &layer); // in place, as the pipelines call it
    // The alpha is the layer's 40, not the base's 255, and it does not weight the colour: a black
    // layer at alpha 40 gives the same 157 as one at alpha 0 in the smaller-layer test.
    EXPECT_EQ(base.pixels[3], sx::Rgba(40, c.expected, c.expected, c.expected));
}

// Base 200 under black falls to its own square, 200 * 200 / 255 = 156.9, so 157. Under white its
// distance from 255 is squared instead: 255 - 55 * 55 / 255 = 243.1, so 243.
INSTANTIATE_TEST_SUITE_P(Cases, SoftLight,
                         ::testing::Values(SoftLightCase{128, 128, 128, "mid_on_mid"},
                                           SoftLightCase{0, 200, 157, "black_layer_darkens"},
                                           SoftLightCase{255, 200, 243, "white_layer_lightens"},
                                           SoftLightCase{200, 0, 0, "black_base_stays"},
                                           SoftLightCase{200, 255, 255, "white_base_stays"}),
                         [](const ::testing::TestParamInfo<SoftLightCase>& i) {
                             return std::string(i.param.name);
                         });

// The parameterised suite is registered as Cases/SoftLight, so this plain test can share the name
// SoftLight without a clash of fixtures.
TEST(SoftLight, EveryByteMatchesTheReference) {
    // All 65536 (layer, base) pairs: one row per base value, one column per layer value.
    sx::ImageRgbaBytes base(256, 256), layer(256, 256), dst(256, 256), expected(256, 256);
    for (int b = 0; b < 256; ++b)
        for (int a = 0; a < 256; ++a) {
            // The middle channel runs backwards, so a mix-up of channels shows. At b = 200, a = 0
            // the base is 200, 55, 200. The base alpha stays 3 while the layer's varies, which
            // exposes an alpha taken from the wrong image.
            base.pixels[b * 256 + a] = sx::Rgba(3, uint8_t(b), uint8_t(255 - b), uint8_t(b));
            layer.pixels[b * 256 + a] = sx::Rgba(uint8_t(a), uint8_t(a), uint8_t(a), uint8_t(255 - a));
        }
    sx::ImageSoftLight(&dst, &base, &layer);
    sx::ImageSoftLightReference(&expected, &base, &layer);
    EXPECT_TRUE(SameImage(dst, expected));
}

TEST(SoftLight, SmallerLayerReadsAsTransparentBlack) {
    sx::ImageRgbaBytes base = UniformImage(4, 3, sx::Rgba(255, 200, 200, 200));
    const sx::ImageRgbaBytes layer = UniformImage(2, 2, sx::Rgba(255, 255, 255, 255));
    sx::ImageRgbaBytes dst(4, 3);
    sx::ImageSoftLight(&dst, &base, &layer);
    EXPECT_EQ(dst.pixels[0], sx::Rgba(255, 243, 243, 243));
    // Pixels the layer does not reach are still merged, not skipped: they darken to 157 as under a
    // black layer and get alpha 0.
    EXPECT_EQ(dst.pixels[2], sx::Rgba(0, 157, 157, 157));     // right of the layer
    EXPECT_EQ(dst.pixels[2 * 4], sx::Rgba(0, 157, 157, 157)); // below it
}

TEST(Multiply, OpaqueLayerDarkensTransparentLayerLeavesAlone) {
    sx::ImageRgbaBytes pic = UniformImage(3, 2, sx::Rgba(255, 200, 200, 200));
    sx::ImageRgbaBytes layer = UniformImage(3, 2, sx::Rgba(255, 100, 100, 100));
    // Here the layer's alpha does decide the colour, and the result keeps alpha 255 even where the
    // layer has 0, unlike soft light.
    layer.pixels[1] = sx::Rgba(0, 100, 100, 100);
    sx::ImageMultiply(&pic, &pic, &layer);
    EXPECT_EQ(pic.pixels[0], sx::Rgba(255, 78, 78, 78)); // 100 * 200 >> 8
    EXPECT_EQ(pic.pixels[1], sx::Rgba(255, 200, 200, 200));
}

TEST(Multiply, WholeImageMatchesTheReference) {
    const sx::ImageRgbaBytes base = RandomImage(29, 11, 21), layer = RandomImage(29, 11, 22),
                             dst = RandomImage(29, 11, 23);
    // Both outputs start from the same random bytes, so a byte that only one of the two versions
    // writes shows up as a difference.
    sx::ImageRgbaBytes out(dst), expected(dst);
    sx::ImageMultiply(&out, &base, &layer);
    sx::ImageMultiplyReference(&expected, &base, &layer);
    EXPECT_TRUE(SameImage(out, expected));
}

// The vector multiply (eight pixels at a time with AVX2, four with SSE2,
// scalar for the last few of a row) against the one-pixel-at-a-time reference on random images.
struct MultiplyCase {
    const char* name;
    int width, height;  // base and dst
    int layerW, layerH; // the layer may be smaller: the rest reads as all-zero
    bool inPlace;       // dst is base, as the pipelines call it
};

// ThreadCount is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MultiplyMatchesReference : public ThreadCount, public ::testing::WithParamInterface<MultiplyCase> {};

TEST_P(MultiplyMatchesReference, ByteForByte) {
    const MultiplyCase c = GetParam();
    const sx::ImageRgbaBytes base = RandomImage(c.width, c.height, 31);
    sx::ImageRgbaBytes layer = RandomImage(c.layerW, c.layerH, 32);
    // Opaque and transparent layer pixels are the common ones in the photo
    // layer, and transparent runs (every third row but its last pixel).
    for (size_t i = 0; i < layer.pixelCount(); i += 3)
        layer.pixels[i].alpha = i % 2 ? 255 : 0;
    // Rows 1, 4, 7 and so on. At width 37 the pixels 0 to 35 become transparent and pixel 36 keeps
    // its alpha, so the run ends inside the row. A layer one pixel wide is left unchanged.
    for (int y = 1; y < layer.height; y += 3)
        for (int x = 0; x + 1 < layer.width; ++x)
            layer.pixels[size_t(y) * size_t(layer.width) + size_t(x)].alpha = 0;
    const sx::ImageRgbaBytes dst = c.inPlace ? base : RandomImage(c.width, c.height, 33);
    sx::ImageRgbaBytes expected(dst);
    // In place, the reference reads and writes the same image too, starting from a copy of the
    // base.
    sx::ImageMultiplyReference(&expected, c.inPlace ? &expected : &base, &layer);
    for (const bool avx2 : {true, false})
        for (const int threads : {1, 2, 3}) {
            sx::AllowAvx2(avx2);
            sx::ParallelSetThreadCount(threads);
            // A fresh copy for each run, since an in-place merge consumes its input: a second pass
            // under an opaque 100 would take 200 to 78 and then to 30.
            sx::ImageRgbaBytes out(dst);
            sx::ImageMultiply(&out, c.inPlace ? &out : &base, &layer);
            // Restored before the assertion, because a failing ASSERT returns at once and would
            // leave AVX2 off for later tests.
            sx::AllowAvx2(true);
            ASSERT_TRUE(SameImage(out, expected)) << "threads " << threads << (avx2 ? "" : ", SSE2 only");
        }
}

// Width 37 leaves five pixels after the groups of eight and one after the groups of four. A layer
// 22 wide ends inside a group of either size, and one 7 wide never fills a group of eight. The
// larger layer has a row stride of 40 against the base's 21. Only the 401 by 301 case is big,
// about 40000 pixels for each of three threads.
INSTANTIATE_TEST_SUITE_P(Sizes, MultiplyMatchesReference,
                         ::testing::Values(MultiplyCase{"OnePixel", 1, 1, 1, 1, false},
                                           MultiplyCase{"ThreePixelsScalarOnly", 3, 2, 3, 2, false},
                                           MultiplyCase{"WidthMultipleOfFour", 32, 9, 32, 9, false},
                                           MultiplyCase{"WidthNotMultipleOfFour", 37, 11, 37, 11, false},
                                           MultiplyCase{"InPlace", 37, 11, 37, 11, true},
                                           MultiplyCase{"LayerNarrower", 37, 11, 22, 11, true},
                                           MultiplyCase{"LayerShorter", 36, 11, 36, 5, false},
                                           MultiplyCase{"LayerSmallerBothWays", 41, 13, 7, 6, true},
                                           MultiplyCase{"LayerLarger", 21, 7, 40, 9, false},
                                           MultiplyCase{"BandedInPlace", 401, 301, 401, 301, true}),
                         [](const ::testing::TestParamInfo<MultiplyCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(Merges, DestinationSmallerThanBaseIsLeftAlone) {
    const sx::ImageRgbaBytes base = UniformImage(4, 4, sx::Rgba(255, 9, 9, 9));
    const sx::ImageRgbaBytes layer = UniformImage(4, 4, sx::Rgba(255, 99, 99, 99));
    // One column too narrow is enough for both merges to write nothing, not even the pixels that
    // would fit. Four different bytes make a stray write easy to see.
    sx::ImageRgbaBytes dst = UniformImage(3, 4, sx::Rgba(1, 2, 3, 4));
    sx::ImageSoftLight(&dst, &base, &layer);
    sx::ImageMultiply(&dst, &base, &layer);
    for (size_t i = 0; i < dst.pixelCount(); ++i)
        ASSERT_EQ(dst.pixels[i], sx::Rgba(1, 2, 3, 4));
}

} // namespace
