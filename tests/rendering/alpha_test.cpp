// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxAlpha.h"
#include "SxAlphaReference.h"
#include "SxParallel.h"
#include "SxResample.h"
#include "SxResampleReference.h"
#include "SxWideSimd.h"
#include "rgba_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(MaskAlpha, ScalesAlphaByTheMapAndKeepsColours) {
    sx::ImageRgbaBytes img = UniformImage(4, 1, sx::Rgba(255, 10, 20, 30));
    img.pixels[3] = sx::Rgba(200, 10, 20, 30);
    sx::ImageGreyBytes map(4, 1);
    const uint8_t m[4] = {255, 128, 0, 51};
    for (int i = 0; i < 4; ++i)
        map.data[i] = m[i];
    sx::ImageMaskAlpha(&img, &map);
    EXPECT_EQ(img.pixels[0], sx::Rgba(255, 10, 20, 30));
    EXPECT_EQ(img.pixels[1], sx::Rgba(128, 10, 20, 30));
    EXPECT_EQ(img.pixels[2], sx::Rgba(0, 10, 20, 30));
    EXPECT_EQ(img.pixels[3].alpha, int(200.0f * (51.0f / 255.0f))); // 39.999..: truncates to 39
}

TEST(MaskAlpha, MapOfAnotherSizeChangesNothing) {
    sx::ImageRgbaBytes img = UniformImage(4, 2, sx::Rgba(255, 1, 2, 3));
    sx::ImageGreyBytes map(2, 4);
    sx::ImageMaskAlpha(&img, &map);
    EXPECT_EQ(img.pixels[0].alpha, 255);
}

TEST(FadeAlpha, MultipliesAlphaByOneMinusFade) {
    for (auto [fade, expected] : {std::pair{0.5f, 127}, std::pair{0.05f, 242}, std::pair{0.0f, 255},
                                  std::pair{1.0f, 0}, std::pair{1.5f, 0}}) {
        sx::ImageRgbaBytes img = UniformImage(2, 2, sx::Rgba(255, 7, 8, 9));
        sx::ImageFadeAlpha(&img, fade);
        EXPECT_EQ(img.pixels[3], sx::Rgba(uint8_t(expected), 7, 8, 9)) << "fade " << fade;
    }
}

// Every alpha against every map byte, and every alpha under fades outside
// 0..1 as well.
TEST(MaskAlpha, EveryPairMatchesTheReference) {
    // Every row holds every alpha over one map byte; an odd pixel count
    // leaves a tail after the groups of four, on one thread or several.
    sx::ImageRgbaBytes img = RandomImage(259, 257, 41);
    sx::ImageGreyBytes map(259, 257);
    for (size_t i = 0; i < img.pixelCount(); ++i) {
        img.pixels[i].alpha = uint8_t(i % 256);
        map.data[i] = uint8_t(i / 259 % 256);
    }
    sx::ImageRgbaBytes expected(img);
    sx::ImageMaskAlpha(&img, &map);
    sx::ImageMaskAlphaReference(&expected, &map);
    EXPECT_TRUE(SameImage(img, expected));
}

TEST(FadeAlpha, EveryAlphaMatchesTheReference) {
    for (float fade : {0.35f, 0.0f, 1.0f, -0.7f, 1.3f, 0.999f, -1000.0f}) {
        sx::ImageRgbaBytes img = RandomImage(259, 3, 42);
        for (size_t i = 0; i < img.pixelCount(); ++i)
            img.pixels[i].alpha = uint8_t(i % 256);
        sx::ImageRgbaBytes expected(img);
        sx::ImageFadeAlpha(&img, fade);
        sx::ImageFadeAlphaReference(&expected, fade);
        EXPECT_TRUE(SameImage(img, expected)) << "fade " << fade;
    }
}

struct PlaceCase {
    sx::Rect srcRect, dstRect;
    int mode;
    const char* name;
};

class AlphaPlacement : public ::testing::TestWithParam<PlaceCase> {};

// The grey placement is the alpha channel of the colour placement.
TEST_P(AlphaPlacement, EqualsTheAlphaOfTheColourPlacement) {
    const PlaceCase c = GetParam();
    sx::ImageRgbaBytes src = RandomImage(13, 9, 31);
    sx::ImageRgbaBytes colour = RandomImage(20, 16, 32);
    sx::ImageGreyBytes map(20, 16);
    for (size_t i = 0; i < map.byteCount(); ++i)
        map.data[i] = colour.pixels[i].alpha; // untouched bytes must agree too
    sx::ImageDrawRect(&colour, &src, &c.srcRect, &c.dstRect, c.mode);
    sx::GreyDrawAlphaRect(&map, &src, &c.srcRect, &c.dstRect, c.mode);
    for (size_t i = 0; i < map.byteCount(); ++i)
        ASSERT_EQ(map.data[i], colour.pixels[i].alpha) << "x " << i % 20 << " y " << i / 20;
}

INSTANTIATE_TEST_SUITE_P(
    Rects, AlphaPlacement,
    ::testing::Values(
        PlaceCase{{0, 0, 13, 9}, {0, 0, 20, 16}, sx::ResampleBilinear, "bilinear_stretch_whole_map"},
        PlaceCase{{2, 1, 11, 8}, {-3, 4, 25, 12}, sx::ResampleBilinear, "bilinear_clipped"},
        PlaceCase{
            {0.5f, 0.25f, 12.7f, 8.9f}, {0, 0, 20, 16}, sx::ResampleBilinear, "bilinear_fractional_source"},
        PlaceCase{{-2, -1, 15, 11}, {0, 0, 20, 16}, sx::ResampleBilinear, "bilinear_source_past_its_edges"},
        PlaceCase{{0, 0, 13, 9}, {0, 0, 5, 3}, sx::ResampleBilinear, "bilinear_reduce"},
        // Starts right of the map: an empty span, nothing written.
        PlaceCase{{0, 0, 13, 9}, {25, 2, 40, 12}, sx::ResampleBilinear, "bilinear_right_of_the_map"},
        PlaceCase{{0, 0, 13, 9}, {1, 2, 18, 15}, sx::ResampleBicubic, "bicubic"},
        PlaceCase{{0, 0, 13, 9}, {0, 0, 6, 4}, sx::ResampleBoxAverage, "box_reduce"},
        PlaceCase{{0, 0, 13, 9}, {0, 0, 20, 16}, sx::ResampleBoxAverage, "box_enlarge"}),
    [](const ::testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

// The grey bilinear kernel mixes each source row's alpha across once per band
// and shares it between map rows: on every split of the rows it must give the
// alpha of the per-pixel reference placement. Maps of 100 000 bytes or more
// make three bands.
struct AlphaBilinearCase {
    const char* name;
    int srcWidth, srcHeight;
    sx::Rect srcRect;
    int mapWidth, mapHeight;
    sx::Rect dstRect;
};

void PrintTo(const AlphaBilinearCase& c, std::ostream* os) {
    *os << c.name;
}

class AlphaBilinear : public ::testing::TestWithParam<AlphaBilinearCase> {
  protected:
    void TearDown() override {
        sx::ParallelSetThreadCount(savedThreads);
        sx::AllowAvx2(true);
    }
    const int savedThreads = sx::ParallelThreadCount();
};

TEST_P(AlphaBilinear, MatchesTheReferenceAlphaOnEveryThreadCount) {
    const AlphaBilinearCase c = GetParam();
    const sx::ImageRgbaBytes src = RandomImage(c.srcWidth, c.srcHeight, 41);
    sx::ImageRgbaBytes colour = RandomImage(c.mapWidth, c.mapHeight, 42);
    sx::ImageGreyBytes before(c.mapWidth, c.mapHeight);
    for (size_t i = 0; i < before.byteCount(); ++i)
        before.data[i] = colour.pixels[i].alpha; // untouched bytes must agree too
    sx::ImageDrawRectReference(&colour, &src, &c.srcRect, &c.dstRect, sx::ResampleBilinear);
    for (bool avx2 : {true, false})
        for (int threads : {1, 2, 3}) {
            sx::AllowAvx2(avx2);
            sx::ParallelSetThreadCount(threads);
            sx::ImageGreyBytes map(c.mapWidth, c.mapHeight);
            std::memcpy(map.data, before.data, map.byteCount());
            sx::GreyDrawAlphaRect(&map, &src, &c.srcRect, &c.dstRect, sx::ResampleBilinear);
            for (size_t i = 0; i < map.byteCount(); ++i)
                ASSERT_EQ(map.data[i], colour.pixels[i].alpha)
                    << threads << " threads, AVX2 " << avx2 << ", x " << i % size_t(c.mapWidth) << " y "
                    << i / size_t(c.mapWidth);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaBilinear,
    ::testing::Values(
        // A border stretched over a photo, about 3.5 times each way.
        AlphaBilinearCase{"Enlarge", 120, 70, {0, 0, 120, 70}, 420, 240, {0, 0, 420, 240}},
        AlphaBilinearCase{"Reduce", 900, 610, {0, 0, 900, 610}, 420, 240, {0, 0, 420, 240}},
        // Fractional rectangles reaching past the map on every side.
        AlphaBilinearCase{"OddOffsetsClippedAllRound",
                          120,
                          70,
                          {2.5f, 1.25f, 110.75f, 66.5f},
                          420,
                          240,
                          {-3.5f, -4.25f, 431, 250.5f}},
        AlphaBilinearCase{"SubRectClippedAtRightAndBottom",
                          120,
                          70,
                          {10, 5, 60, 45},
                          420,
                          240,
                          {300.5f, 180.25f, 700, 500}},
        // Fractions below 0 and above 1 from a source rectangle past its image.
        AlphaBilinearCase{"SourcePastItsEdges", 120, 70, {-3, -2.5f, 123, 75}, 420, 240, {0, 0, 420, 240}},
        // A wide, offset span: column tables and scratch rows of 2600 entries.
        AlphaBilinearCase{"WiderThanOnePass", 700, 20, {0, 0, 700, 20}, 2600, 45, {13.5f, 0, 2613.5f, 45}},
        // ... from two source rows: every row of a band reuses the same two scratch rows.
        AlphaBilinearCase{
            "WiderThanOnePassFromTwoRows", 700, 2, {0, 0, 700, 2}, 2600, 45, {13.5f, 0, 2613.5f, 45}},
        AlphaBilinearCase{"OnePixelSource", 1, 1, {0, 0, 1, 1}, 420, 240, {0, 0, 420, 240}}),
    [](const ::testing::TestParamInfo<AlphaBilinearCase>& i) { return std::string(i.param.name); });

TEST(GreyDrawAlphaRect, SmallSourceOverTheWholeMap) {
    sx::ImageRgbaBytes opaque = UniformImage(2, 2, sx::Rgba(255, 1, 2, 3));
    sx::ImageRgbaBytes clear = UniformImage(2, 2, sx::Rgba(0, 1, 2, 3));
    const sx::Rect s{0, 0, 2, 2}, d{0, 0, 4, 4};
    sx::ImageGreyBytes a(4, 4), b(4, 4);
    for (size_t i = 0; i < b.byteCount(); ++i)
        b.data[i] = 99;
    sx::GreyDrawAlphaRect(&a, &opaque, &s, &d, sx::ResampleBilinear);
    sx::GreyDrawAlphaRect(&b, &clear, &s, &d, sx::ResampleBilinear);
    for (size_t i = 0; i < a.byteCount(); ++i) {
        EXPECT_EQ(a.data[i], 255);
        EXPECT_EQ(b.data[i], 0);
    }
}

TEST(GreyDrawAlphaRect, SameSizeCopiesOneToOneWithoutTheRightAndBottomEdges) {
    // Unlike the colour placement's unscaled copy, right and bottom are
    // exclusive here: source columns 1..2 and rows 0..1 of a 2 x 2 rectangle.
    sx::ImageRgbaBytes src(5, 3);
    for (int i = 0; i < 15; ++i)
        src.pixels[i] = sx::Rgba(uint8_t(100 + i), 0, 0, 0);
    auto place = [&](sx::Rect s, sx::Rect d) {
        sx::ImageGreyBytes map(6, 4);
        for (size_t i = 0; i < map.byteCount(); ++i)
            map.data[i] = 7;
        sx::GreyDrawAlphaRect(&map, &src, &s, &d, sx::ResampleBilinear);
        return std::vector<uint8_t>(map.data, map.data + map.byteCount());
    };
    const std::vector<uint8_t> inside = {7, 7, 7,   7,   7, 7, //
                                         7, 7, 101, 102, 7, 7, //
                                         7, 7, 106, 107, 7, 7, //
                                         7, 7, 7,   7,   7, 7};
    EXPECT_EQ(place({1, 0, 3, 2}, {2, 1, 4, 3}), inside);
    // Positions outside the map are skipped: row 0 of the source would land on row -1.
    const std::vector<uint8_t> clipped = {7, 7, 7, 7, 106, 107, //
                                          7, 7, 7, 7, 7,   7,   //
                                          7, 7, 7, 7, 7,   7,   //
                                          7, 7, 7, 7, 7,   7};
    EXPECT_EQ(place({1, 0, 3, 2}, {4, -1, 6, 1}), clipped);
}

TEST(GreyDrawAlphaRect, NearestPicksTheTruncatedSourcePosition) {
    sx::ImageRgbaBytes src(2, 2);
    const uint8_t alphas[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i)
        src.pixels[i] = sx::Rgba(alphas[i], 0, 0, 0);
    const sx::Rect s{0, 0, 2, 2}, d{0, 0, 4, 4};
    sx::ImageGreyBytes map(4, 4);
    sx::GreyDrawAlphaRect(&map, &src, &s, &d, 0);
    const uint8_t expected[16] = {10, 10, 20, 20, 10, 10, 20, 20, 30, 30, 40, 40, 30, 30, 40, 40};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(map.data[i], expected[i]) << i;
}

TEST(GreyDrawAlphaRect, UnknownModeWritesNothing) {
    sx::ImageRgbaBytes src = UniformImage(2, 2, sx::Rgba(255, 0, 0, 0));
    const sx::Rect s{0, 0, 2, 2}, d{0, 0, 4, 4};
    sx::ImageGreyBytes map(4, 4);
    sx::GreyDrawAlphaRect(&map, &src, &s, &d, 7);
    for (size_t i = 0; i < map.byteCount(); ++i)
        EXPECT_EQ(map.data[i], 0);
}

} // namespace
