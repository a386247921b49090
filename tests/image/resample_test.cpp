// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxParallel.h"
#include "SxResample.h"
#include "SxResampleReference.h"
#include "SxWideSimd.h"
#include "image_test_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// ---- Fitting --------------------------------------------------------------

struct FitCase {
    const char* name;
    sx::Rect rect, bounds, expected;
};

class FitRectInRect : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRectInRect, GivesLargestCentredRectOfSameAspect) {
    const FitCase c = GetParam();
    sx::Rect r = c.rect;
    sx::FitRectInRect(&r, &c.bounds);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
}

constexpr sx::Rect kPreviewBox{0, 0, 800, 600};
constexpr sx::Rect kThumbBox{0, 0, 200, 200};

INSTANTIATE_TEST_SUITE_P(
    Cases, FitRectInRect,
    ::testing::Values(
        // Same aspect as the box: fills it exactly.
        FitCase{"Landscape4000x3000", {0, 0, 4000, 3000}, kPreviewBox, {0, 0, 800, 600}},
        // Full width would need 1066 rows, so full height with 450 columns, centred.
        FitCase{"Portrait3000x4000", {0, 0, 3000, 4000}, kPreviewBox, {175, 0, 625, 600}},
        // Small images are enlarged, not left alone.
        FitCase{"Small400x300", {0, 0, 400, 300}, kPreviewBox, {0, 0, 800, 600}},
        FitCase{"OnePixel", {0, 0, 1, 1}, kPreviewBox, {100, 0, 700, 600}},
        // Thumbnails: centred vertically.
        FitCase{"ThumbLandscape", {0, 0, 4000, 3000}, kThumbBox, {0, 25, 200, 175}},
        // Only sizes matter: the rect's own offset and the bounds' offset are ignored.
        FitCase{"OffsetsIgnored", {10, 20, 4010, 3020}, {50, 50, 850, 650}, {0, 0, 800, 600}},
        // Widths truncate before use: 400.9 counts as 400.
        FitCase{"FractionalSizeTruncates", {0, 0, 400.9f, 300.9f}, kPreviewBox, {0, 0, 800, 600}},
        FitCase{"ZeroWidthUnchanged", {5, 6, 5.5f, 100}, kPreviewBox, {5, 6, 5.5f, 100}},
        FitCase{"ZeroHeightUnchanged", {5, 6, 100, 6}, kPreviewBox, {5, 6, 100, 6}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// ---- Point sampling -------------------------------------------------------

TEST(ImageSample, WholeNumberPositionsReturnThePixelInBothModes) {
    const sx::ImageRgbaBytes img = RandomImage(5, 4, 1);
    for (sx::ResampleMode mode : {sx::ResampleBilinear, sx::ResampleBicubic})
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                EXPECT_EQ(sx::ImageSample(&img, mode, float(x), float(y)), sx::ImageGetPixel(&img, x, y))
                    << "mode " << mode << " at " << x << "," << y;
}

TEST(ImageSample, BilinearHalfwayTruncates) {
    sx::ImageRgbaBytes img(2, 1);
    sx::ImageSetPixel(&img, sx::Rgba(0, 0, 0, 0), 0, 0);
    sx::ImageSetPixel(&img, sx::Rgba(255, 255, 255, 255), 1, 0);
    // 127.5 truncated, alpha included.
    EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBilinear, 0.5f, 0.0f), sx::Rgba(127, 127, 127, 127));
}

TEST(ImageSample, BilinearMixesTruncateOneAfterAnother) {
    // Quarter steps both ways over 0/255 corners: each mix truncates before the next.
    sx::ImageRgbaBytes img(2, 2);
    sx::ImageSetPixel(&img, sx::Rgba(255, 0, 0, 0), 0, 0);
    sx::ImageSetPixel(&img, sx::Rgba(255, 255, 0, 0), 1, 0);
    sx::ImageSetPixel(&img, sx::Rgba(255, 0, 255, 0), 0, 1);
    sx::ImageSetPixel(&img, sx::Rgba(255, 255, 255, 255), 1, 1);
    // red: top 63 (63.75), bottom 63, result 63; green: top 0, bottom 0..255 by
    // 0.5 -> 127, then 0 toward 127 by 0.5 -> 63; blue: top 0, bottom 63, then 31.
    EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBilinear, 0.25f, 0.5f), sx::Rgba(255, 63, 127, 31));
}

TEST(ImageSample, LastRowAndColumnRepeatTheEdge) {
    const sx::ImageRgbaBytes img = RandomImage(3, 3, 2);
    EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBilinear, 2.5f, 1.0f), sx::ImageGetPixel(&img, 2, 1));
    EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBilinear, 0.0f, 2.75f), sx::ImageGetPixel(&img, 0, 2));
    EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBilinear, 2.9f, 2.9f), sx::ImageGetPixel(&img, 2, 2));
}

TEST(ImageSample, BicubicKeepsUniformColourEverywhereIncludingEdges) {
    const sx::RgbaBytes colour = sx::Rgba(200, 17, 128, 255);
    const sx::ImageRgbaBytes img = UniformImage(4, 4, colour);
    for (float y = 0.0f; y < 4.0f; y += 0.25f)
        for (float x = 0.0f; x < 4.0f; x += 0.25f)
            EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBicubic, x, y), colour) << x << "," << y;
}

TEST(ImageSample, BicubicOvershootIsClampedAtSharpEdges) {
    // A 0 | 255 step rings under cubic convolution; bytes must stay in range
    // and keep the step's direction.
    sx::ImageRgbaBytes img(4, 1);
    for (int x = 0; x < 4; ++x)
        sx::ImageSetPixel(&img, x < 2 ? sx::Rgba(0, 0, 0, 0) : sx::Rgba(255, 255, 255, 255), x, 0);
    const sx::RgbaBytes mid = sx::ImageSample(&img, sx::ResampleBicubic, 1.5f, 0.0f);
    EXPECT_EQ(mid.red, 128); // 127.5 + 0.5 truncated
    EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBicubic, 2.25f, 0.0f).red, 255);
    EXPECT_EQ(sx::ImageSample(&img, sx::ResampleBicubic, 0.75f, 0.0f).red, 0);
}

TEST(ImageSample, UnknownModeAndEmptyImageGiveAllZero) {
    const sx::ImageRgbaBytes img = UniformImage(2, 2, sx::Rgba(9, 9, 9, 9));
    EXPECT_EQ(sx::ImageSample(&img, 0, 0.5f, 0.5f), sx::Rgba(0, 0, 0, 0));
    EXPECT_EQ(sx::ImageSample(&img, 4, 0.5f, 0.5f), sx::Rgba(0, 0, 0, 0));
    const sx::ImageRgbaBytes empty;
    EXPECT_EQ(sx::ImageSample(&empty, sx::ResampleBilinear, 0.0f, 0.0f), sx::Rgba(0, 0, 0, 0));
}

// ---- Placement ------------------------------------------------------------

TEST(DrawRect, BoxAverageHalvingTakesTruncatedMeanOf2x2Blocks) {
    const sx::ImageRgbaBytes src = RandomImage(4, 4, 3);
    sx::ImageRgbaBytes dst(2, 2);
    const sx::Rect S{0, 0, 4, 4}, D{0, 0, 2, 2};
    sx::ImageDrawRect(&dst, &src, &S, &D, sx::ResampleBoxAverage);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const sx::RgbaBytes p = sx::ImageGetPixel(&src, 2 * x + i, 2 * y + j);
                    sum[0] += p.alpha, sum[1] += p.red, sum[2] += p.green, sum[3] += p.blue;
                }
            const sx::RgbaBytes expected =
                sx::Rgba(uint8_t(sum[0] / 4), uint8_t(sum[1] / 4), uint8_t(sum[2] / 4), uint8_t(sum[3] / 4));
            EXPECT_EQ(sx::ImageGetPixel(&dst, x, y), expected) << x << "," << y;
        }
}

TEST(DrawRect, BoxAverageDoublingRepeatsEachSourcePixel) {
    const sx::ImageRgbaBytes src = RandomImage(2, 2, 4);
    sx::ImageRgbaBytes dst(4, 4);
    const sx::Rect S{0, 0, 2, 2}, D{0, 0, 4, 4};
    sx::ImageDrawRect(&dst, &src, &S, &D, sx::ResampleBoxAverage);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(sx::ImageGetPixel(&dst, x, y), sx::ImageGetPixel(&src, x / 2, y / 2)) << x << "," << y;
}

TEST(DrawRect, BoxAverageCountsPositionsLeftOfTheSourceAsZero) {
    // Source rect starting at -1, doubled in scale: the block of the only
    // destination pixel is columns -1..1, one outside position (zero, but
    // counted) and two real pixels.
    const sx::ImageRgbaBytes src = UniformImage(2, 1, sx::Rgba(200, 100, 50, 11));
    sx::ImageRgbaBytes dst(1, 1);
    const sx::Rect S{-1, 0, 1, 1}, D{0, 0, 0.5f, 1};
    sx::ImageDrawRect(&dst, &src, &S, &D, sx::ResampleBoxAverage);
    EXPECT_EQ(sx::ImageGetPixel(&dst, 0, 0), sx::Rgba(133, 66, 33, 7));
}

TEST(DrawRect, SameSizeIsAnExactCopyInEveryMode) {
    const sx::ImageRgbaBytes src = RandomImage(800, 600, 5);
    for (sx::ResampleMode mode : {sx::ResampleBilinear, sx::ResampleBicubic, sx::ResampleBoxAverage}) {
        sx::ImageRgbaBytes dst(800, 600);
        const sx::Rect S{0, 0, 800, 600}, D{0, 0, 800, 600};
        sx::ImageDrawRect(&dst, &src, &S, &D, mode);
        EXPECT_TRUE(SameImage(dst, src)) << "mode " << mode;
    }
}

TEST(DrawRect, ClipsToTheDestinationAndLeavesTheRestAlone) {
    const sx::RgbaBytes marker = sx::Rgba(1, 2, 3, 4);
    const sx::ImageRgbaBytes src = RandomImage(3, 3, 6);
    sx::ImageRgbaBytes dst = UniformImage(5, 5, marker);
    const sx::Rect S{0, 0, 3, 3}, D{2, 3, 9, 12};
    sx::ImageDrawRect(&dst, &src, &S, &D, sx::ResampleBilinear);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 2 && y >= 3;
            if (!inside) {
                EXPECT_EQ(sx::ImageGetPixel(&dst, x, y), marker) << x << "," << y;
                continue;
            }
            const float sx = 0.0f + ((float(x) - 2.0f) * 3.0f) * (1.0f / 7.0f);
            const float sy = 0.0f + ((float(y) - 3.0f) * 3.0f) * (1.0f / 9.0f);
            EXPECT_EQ(sx::ImageGetPixel(&dst, x, y), sx::ImageSample(&src, sx::ResampleBilinear, sx, sy))
                << x << "," << y;
        }
}

TEST(DrawRect, UnknownModeOrRectOutsideWritesNothing) {
    const sx::RgbaBytes marker = sx::Rgba(1, 2, 3, 4);
    const sx::ImageRgbaBytes src = RandomImage(3, 3, 7);
    sx::ImageRgbaBytes dst = UniformImage(4, 4, marker);
    const sx::ImageRgbaBytes before(dst);
    const sx::Rect S{0, 0, 3, 3}, D{0, 0, 4, 4}, far{10, 10, 20, 20};
    sx::ImageDrawRect(&dst, &src, &S, &D, 0);
    sx::ImageDrawRect(&dst, &src, &S, &D, 7);
    sx::ImageDrawRect(&dst, &src, &S, &far, sx::ResampleBilinear);
    sx::ImageDrawRect(&dst, &src, &S, &far, sx::ResampleBoxAverage);
    EXPECT_TRUE(SameImage(dst, before));
}

TEST(DrawRect, WholeImageBilinearMatchesPerPixelSampling) {
    // The effects stretch a texture over the whole photo: D covers every
    // pixel, right and bottom edges included (clipped).
    const sx::ImageRgbaBytes src = RandomImage(37, 23, 8);
    sx::ImageRgbaBytes dst(61, 45);
    const sx::Rect S{0, 0, 37, 23}, D{0, 0, 61, 45};
    sx::ImageDrawRect(&dst, &src, &S, &D, sx::ResampleBilinear);
    const float invW = 1.0f / 61.0f, invH = 1.0f / 45.0f;
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            const float sx = 0.0f + (float(x) * 37.0f) * invW;
            const float sy = 0.0f + (float(y) * 23.0f) * invH;
            ASSERT_LT(sx, 37.0f);
            ASSERT_LT(sy, 23.0f);
            ASSERT_EQ(sx::ImageGetPixel(&dst, x, y), sx::ImageSample(&src, sx::ResampleBilinear, sx, sy))
                << x << "," << y;
        }
}

// The tuned kernels against the plain per-pixel form, on random images and
// rectangles: fractional, offset, reaching outside either image, both scales.
class DrawRectMatchesReference : public ::testing::TestWithParam<sx::ResampleMode> {};

TEST_P(DrawRectMatchesReference, OnRandomImagesAndRects) {
    const sx::ResampleMode mode = GetParam();
    std::mt19937 rng(100 + mode);
    std::uniform_int_distribution<int> size(1, 70);
    std::uniform_real_distribution<float> offset(-5.0f, 20.0f), extent(1.0f, 90.0f);
    for (int trial = 0; trial < 60; ++trial) {
        const sx::ImageRgbaBytes src = RandomImage(size(rng), size(rng), uint32_t(trial));
        sx::ImageRgbaBytes fast = RandomImage(size(rng), size(rng), uint32_t(trial + 1000));
        sx::ImageRgbaBytes plain(fast);
        sx::Rect S{0, 0, float(src.width), float(src.height)};
        sx::Rect D{0, 0, float(fast.width), float(fast.height)};
        if (trial % 2) {
            S.left = trial % 4 == 1 ? offset(rng) : 0.0f;
            S.top = offset(rng);
            S.right = S.left + extent(rng);
            S.bottom = S.top + extent(rng);
            D.left = offset(rng);
            D.top = offset(rng);
            D.right = D.left + extent(rng);
            D.bottom = D.top + extent(rng);
        }
        sx::ImageDrawRect(&fast, &src, &S, &D, mode);
        sx::ImageDrawRectReference(&plain, &src, &S, &D, mode);
        ASSERT_TRUE(SameImage(fast, plain)) << "trial " << trial;
    }
}

std::string ModeName(const ::testing::TestParamInfo<sx::ResampleMode>& info) {
    static const char* const names[] = {"", "Bilinear", "Bicubic", "BoxAverage"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawRectMatchesReference,
                         ::testing::Values(sx::ResampleBilinear, sx::ResampleBicubic, sx::ResampleBoxAverage),
                         ModeName);

TEST(DrawRect, BoxAverageReductionMatchesReferenceAtPreviewScale) {
    // The photo path: a large photo into its fitted 800 x 533 box, wider than
    // one column tile of the tuned kernel.
    const sx::ImageRgbaBytes src = RandomImage(1500, 1000, 9);
    sx::ImageRgbaBytes fast(800, 533), plain(800, 533);
    const sx::Rect S{0, 0, 1500, 1000}, D{0, 0, 800, 533};
    sx::ImageDrawRect(&fast, &src, &S, &D, sx::ResampleBoxAverage);
    sx::ImageDrawRectReference(&plain, &src, &S, &D, sx::ResampleBoxAverage);
    EXPECT_TRUE(SameImage(fast, plain));
}

TEST(DrawRect, DestinationsWiderThanOneColumnTableMatchReference) {
    // The tuned kernels work in passes of column tables; spans of 2500
    // columns, offset, cross several pass boundaries.
    for (sx::ResampleMode mode : {sx::ResampleBilinear, sx::ResampleBoxAverage})
        for (int srcWidth : {900, 3100}) {
            const sx::ImageRgbaBytes src = RandomImage(srcWidth, 3, uint32_t(srcWidth));
            sx::ImageRgbaBytes fast(2600, 5), plain(2600, 5);
            const sx::Rect S{0, 0, float(srcWidth), 3}, D{37.5f, 0, 2537.5f, 5};
            sx::ImageDrawRect(&fast, &src, &S, &D, mode);
            sx::ImageDrawRectReference(&plain, &src, &S, &D, mode);
            EXPECT_TRUE(SameImage(fast, plain)) << "mode " << mode << ", source width " << srcWidth;
        }
}

TEST(DrawRect, BoxAverageOfBlocksTooLargeForExactFloatSumsMatchesReference) {
    // 120 000 pixels per destination pixel: past 2^24 / 255 the float sums
    // round, and the tuned kernel must round exactly as the plain one does.
    const sx::ImageRgbaBytes src = RandomImage(400, 600, 12);
    sx::ImageRgbaBytes fast(2, 1), plain(2, 1);
    const sx::Rect S{0, 0, 400, 600}, D{0, 0, 1.5f, 0.5f};
    sx::ImageDrawRect(&fast, &src, &S, &D, sx::ResampleBoxAverage);
    sx::ImageDrawRectReference(&plain, &src, &S, &D, sx::ResampleBoxAverage);
    EXPECT_TRUE(SameImage(fast, plain));
}

TEST(DrawRect, BilinearMixOfARowTowardItselfStillTruncates) {
    // On the last source row the pair is one row twice. 3*(1 - t) + 3*t with
    // t = 2.98e-8 is 2.9999998 in single precision, so the sample is 2, not
    // 3: a kernel may not copy the row instead of mixing it.
    const sx::ImageRgbaBytes src = UniformImage(2, 1, sx::Rgba(3, 3, 3, 3));
    sx::ImageRgbaBytes dst(4, 4);
    const sx::Rect S{0, 2.98152543e-08f, 2, 1}, D{0, 0, 4, 4};
    ASSERT_EQ(sx::ImageSample(&src, sx::ResampleBilinear, 0.0f, S.top), sx::Rgba(2, 2, 2, 2));
    sx::ImageDrawRect(&dst, &src, &S, &D, sx::ResampleBilinear);
    EXPECT_EQ(sx::ImageGetPixel(&dst, 0, 0), sx::Rgba(2, 2, 2, 2));
}

// The bilinear kernel shares each source row's horizontal mix between
// destination rows within a band; every split of the rows must give the
// reference's bytes. Destinations of 100 000 pixels or more make three bands.
struct BilinearCase {
    const char* name;
    int srcWidth, srcHeight;
    sx::Rect srcRect;
    int dstWidth, dstHeight;
    sx::Rect dstRect;
};

void PrintTo(const BilinearCase& c, std::ostream* os) {
    *os << c.name;
}

class BilinearPlacement : public ::testing::TestWithParam<BilinearCase> {
  protected:
    void TearDown() override {
        sx::ParallelSetThreadCount(savedThreads);
        sx::AllowAvx2(true);
    }
    const int savedThreads = sx::ParallelThreadCount();
};

TEST_P(BilinearPlacement, MatchesReferenceOnEveryThreadCount) {
    const BilinearCase c = GetParam();
    const sx::ImageRgbaBytes src = RandomImage(c.srcWidth, c.srcHeight, 21);
    const sx::ImageRgbaBytes before = RandomImage(c.dstWidth, c.dstHeight, 22); // untouched pixels must stay
    sx::ImageRgbaBytes plain(before);
    sx::ImageDrawRectReference(&plain, &src, &c.srcRect, &c.dstRect, sx::ResampleBilinear);
    for (bool avx2 : {true, false})
        for (int threads : {1, 2, 3}) {
            sx::AllowAvx2(avx2);
            sx::ParallelSetThreadCount(threads);
            sx::ImageRgbaBytes fast(before);
            sx::ImageDrawRect(&fast, &src, &c.srcRect, &c.dstRect, sx::ResampleBilinear);
            EXPECT_TRUE(SameImage(fast, plain)) << threads << " threads, AVX2 " << avx2;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BilinearPlacement,
    ::testing::Values(
        // Textures stretched over a photo: each source row serves about three destination rows.
        BilinearCase{"Enlarge3x", 140, 90, {0, 0, 140, 90}, 420, 240, {0, 0, 420, 240}},
        BilinearCase{"Enlarge2point4x", 175, 100, {0, 0, 175, 100}, 420, 240, {0, 0, 420, 240}},
        // Whole-number ratio: rows that land on a source row (vertical fraction 0) are copied.
        BilinearCase{"EnlargeExactly4x", 105, 60, {0, 0, 105, 60}, 420, 240, {0, 0, 420, 240}},
        // Fewer destination rows than source rows: no sharing, two fresh rows each.
        BilinearCase{"Reduce", 900, 610, {0, 0, 900, 610}, 420, 240, {0, 0, 420, 240}},
        BilinearCase{"ReduceOneAxisOnly", 900, 60, {0, 0, 900, 60}, 420, 240, {0, 0, 420, 240}},
        // Fractional rectangles reaching past the destination on every side.
        BilinearCase{"OddOffsetsClippedAllRound",
                     140,
                     90,
                     {3.25f, 1.5f, 120.75f, 88.125f},
                     420,
                     240,
                     {-2.5f, -5.75f, 430.5f, 251.25f}},
        // A sub-rectangle clipped at the right and bottom edges; the rest stays.
        BilinearCase{"SubRectClippedAtRightAndBottom",
                     140,
                     90,
                     {10, 5, 60, 45},
                     420,
                     240,
                     {300.5f, 180.25f, 700, 500}},
        // Starts inside the destination: rows above and columns left of it stay.
        BilinearCase{"SubRectInside", 140, 90, {0, 0, 140, 90}, 420, 300, {17.5f, 33.25f, 400.5f, 290}},
        // Source rectangle past its image: fractions below 0 and above 1 extrapolate and clamp.
        BilinearCase{"SourcePastItsEdges", 140, 90, {-3, -2.5f, 143, 95}, 420, 240, {0, 0, 420, 240}},
        // A wide, offset span: column tables and scratch rows of 2600 entries.
        BilinearCase{"WiderThanOnePass", 700, 20, {0, 0, 700, 20}, 2600, 45, {13.5f, 0, 2613.5f, 45}},
        // ... from two source rows: every row of a band reuses the same two scratch rows.
        BilinearCase{
            "WiderThanOnePassFromTwoRows", 700, 2, {0, 0, 700, 2}, 2600, 45, {13.5f, 0, 2613.5f, 45}},
        // Degenerate sources: one pixel, one row, one column (the pair is the same pixel or row).
        BilinearCase{"OnePixelSource", 1, 1, {0, 0, 1, 1}, 420, 240, {0, 0, 420, 240}},
        BilinearCase{"OneRowSource", 50, 1, {0, 0, 50, 1}, 420, 240, {0, 0, 420, 240}},
        BilinearCase{"OneColumnSource", 1, 50, {0, 0, 1, 50}, 420, 240, {0, 0, 420, 240}}),
    [](const ::testing::TestParamInfo<BilinearCase>& info) { return std::string(info.param.name); });

// ---- Unscaled copy ---------------------------------------------------------

TEST(CopyRect, ShiftsClipsAndTruncatesTheOrigin) {
    const sx::RgbaBytes marker = sx::Rgba(1, 2, 3, 4);
    const sx::ImageRgbaBytes src = RandomImage(4, 4, 10);
    sx::ImageRgbaBytes dst = UniformImage(4, 4, marker);
    const sx::Rect S{1, 1, 3, 3};       // columns and rows 1..3 inclusive
    const sx::Point origin{2.9f, 0.5f}; // truncates to (2, 0)
    sx::ImageCopyRect(&dst, &src, &S, &origin);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool written = x >= 2 && y <= 2;
            EXPECT_EQ(sx::ImageGetPixel(&dst, x, y), written ? sx::ImageGetPixel(&src, x - 1, y + 1) : marker)
                << x << "," << y;
        }
}

TEST(CopyRect, WithinOneImageCopiesAsIfFromACopy) {
    for (const sx::Point origin : {sx::Point{3, 2}, sx::Point{0, 0}, sx::Point{1, 0}}) {
        sx::ImageRgbaBytes img = RandomImage(9, 7, 11);
        sx::ImageRgbaBytes expected(img);
        const sx::ImageRgbaBytes original(img);
        const sx::Rect S{1, 1, 7, 6};
        sx::ImageCopyRect(&expected, &original, &S, &origin);
        sx::ImageCopyRect(&img, &img, &S, &origin);
        EXPECT_TRUE(SameImage(img, expected)) << origin.x << "," << origin.y;
    }
}

} // namespace
