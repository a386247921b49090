// SPDX-License-Identifier: GPL-3.0-or-later
// The full-size render taken a stripe of rows at a time against the same
// render with every stage over the whole picture: identical bytes for every
// paper, merge style, stripe height and thread count; and a rectangle
// rendered alone gives its bytes of the whole picture.
#include "SxAgedPhoto.h"
#include "SxParallel.h"
#include "rendering/rgba_test_util.h"

#include <cstring>
#include <mutex>
#include <vector>
#include <gtest/gtest.h>
#include <string>

namespace {

// Overwrites only the alpha, so the colours stay random. Each seed is fixed at its call, which
// keeps a failing case repeatable.
sx::ImageRgbaBytes opaqueRandom(int w, int h, uint32_t seed) {
    sx::ImageRgbaBytes img = RandomImage(w, h, seed);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i].alpha = 255;
    return img;
}

// A frame: opaque edge, soft inner edge, transparent middle.
sx::ImageRgbaBytes frame(int w, int h, uint32_t seed) {
    sx::ImageRgbaBytes img = RandomImage(w, h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The distance to the nearest edge, 0 on the outermost pixels. On a 23 x 17 frame,
            // (20, 8) is 2 from the right edge and gets alpha 120; an inset of 3 gives 180. Small
            // frames never reach the transparent part: 9 x 4 has no inset above 1 and is opaque
            // throughout.
            const int inset = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            img.pixels[size_t(y) * size_t(w) + size_t(x)].alpha =
                inset < 2 ? 255 : (inset < 4 ? uint8_t(60 * inset) : 0);
        }
    return img;
}

// One picture size with one texture size. The name becomes the test's suffix, so it must be unique
// and hold only characters that GoogleTest accepts.
struct StripeCase {
    const char* name;
    int width, height;
    int texW, texH; // the texture's size; the picture's own size takes the same-size copy
};

class RenderInStripes : public ::testing::TestWithParam<StripeCase> {
  protected:
    // The thread count is shared by the whole process. TearDown also runs after a failed ASSERT
    // has left the test body early, so the count of 3 cannot leak into later tests.
    void TearDown() override { sx::ParallelSetThreadCount(threadsBefore_); }
    // Read while the fixture is constructed, before the test body changes the count.
    const int threadsBefore_ = sx::ParallelThreadCount();
};

// For each look, one whole render serves as the reference for eight striped renders and five
// rectangles. Nine papers, two merge styles and a grain map or none make 36 looks per size.
TEST_P(RenderInStripes, MatchesTheWholePictureRender) {
    const StripeCase& c = GetParam();
    // Photo alpha varies, so both compositing paths are taken.
    const sx::ImageRgbaBytes photo = RandomImage(c.width, c.height, 21);
    const sx::ImageRgbaBytes background = opaqueRandom(c.texW, c.texH, 22);
    const sx::ImageRgbaBytes border = frame(c.texW, c.texH, 23);
    // A non-null pointer to a picture of 0 x 0, which the render has to handle apart from a null
    // one.
    const sx::ImageRgbaBytes emptyBackground(0, 0);
    // The extra 5 columns also make the map's rows longer than the picture's, so stepping through
    // it by the picture's width would read the wrong grain from the second row on.
    sx::ImageGreyBytes grain(c.width + 5, c.height + 2); // larger than the picture, as a kept map may be
    const sx::ImageRgbaBytes grainSource = RandomImage(grain.width, grain.height, 24);
    for (size_t i = 0; i < grain.byteCount(); ++i)
        grain.data[i] = grainSource.pixels[i].red;

    struct Paper {
        const char* name;
        const sx::ImageRgbaBytes* background;
        const sx::ImageRgbaBytes* border;
    };
    // Absent, empty and real textures in every pairing, three for the background by three for the
    // border. A new way of choosing the paper has to keep all nine equal between the render paths.
    const Paper papers[] = {{"flat", nullptr, nullptr},
                            {"background", &background, nullptr},
                            {"border", nullptr, &border},
                            {"both", &background, &border},
                            {"empty background", &emptyBackground, nullptr},
                            {"empty background under a border", &emptyBackground, &border},
                            {"empty border", &background, &emptyBackground},
                            {"empty background and border", &emptyBackground, &emptyBackground},
                            {"empty border alone", nullptr, &emptyBackground}};
    for (const Paper& paper : papers)
        for (int mergeStyle : {0, 1})
            for (const sx::ImageGreyBytes* grainMap : {static_cast<const sx::ImageGreyBytes*>(&grain),
                                                       static_cast<const sx::ImageGreyBytes*>(nullptr)}) {
                sx::AgedPhotoLook look{};
                // Rgba takes alpha first, so this age colour is slightly transparent and mistakes
                // in the alpha show up too.
                look.ageColor = sx::Rgba(240, 190, 140, 60);
                look.strength = 0.7f;
                look.imageFade = 0.35f;
                look.imageFadeOut = 0.3f;
                look.textureStrength = 0.4f;
                look.mergeStyle = mergeStyle;
                look.background = paper.background;
                look.border = paper.border;
                look.paper = sx::AntiquePaperRecolour(sx::Rgba(255, 200, 150, 100), 0.6f);

                // Each render works in place, so the reference and each later attempt start from
                // their own copy of the photo.
                sx::ImageRgbaBytes whole(photo);
                sx::AgedPhotoRenderWhole(&whole, look, grainMap, 1.0f, 1, 1,
                                         sx::Size{double(c.width), double(c.height)});
                // A height of 10000 exceeds every picture here and gives a single stripe. 7 does
                // not divide 40, so Landscape ends on a short stripe of 5 rows.
                for (int threads : {1, 3})
                    for (int stripeRows : {1, 4, 7, 10000}) {
                        sx::ParallelSetThreadCount(threads);
                        sx::ImageRgbaBytes striped(photo);
                        // The callback may run on several pool threads at once, and the counters
                        // are shared between them.
                        std::mutex told;
                        std::vector<int> timesTold(size_t(c.height), 0);
                        // The callback receives a half-open range of rows: first is included, end
                        // is not.
                        sx::AgedPhotoRenderInStripes(&striped, look, grainMap, 1.0f, stripeRows,
                                                     [&](int first, int end) {
                                                         std::lock_guard<std::mutex> lock(told);
                                                         for (int y = first; y < end; ++y)
                                                             ++timesTold[size_t(y)];
                                                     });
                        ASSERT_EQ(std::memcmp(striped.pixels, whole.pixels, whole.pixelCount() * 4), 0)
                            << paper.name << ", merge " << mergeStyle << (grainMap ? ", grain" : "") << ", "
                            << threads << " threads, stripes of " << stripeRows;
                        // Comparing the counts with all ones catches a row never reported as well
                        // as one reported twice, which a caller showing progress would miscount.
                        EXPECT_EQ(timesTold, std::vector<int>(size_t(c.height), 1)) << "each row told once";
                    }
                // A rectangle alone, as a zoomed view renders it.
                const int W = c.width, H = c.height;
                // Each entry is x, y, width, height. For 64 x 40 the second is 32 x 20 at (21,
                // 13). Halves are rounded up so that a picture one pixel wide or high still gives
                // a rectangle of at least one pixel.
                const int regions[][4] = {{0, 0, W, H},
                                          {W / 3, H / 3, (W + 1) / 2, (H + 1) / 2},
                                          {0, H / 2, W, H - H / 2},
                                          {W - 1, 0, 1, H},
                                          {W - 1, H - 1, 1, 1}};
                for (const auto& r : regions) {
                    const int x0 = r[0], y0 = r[1], rw = r[2], rh = r[3];
                    // The part holds only its own pixels. Its offset and the full W x H go to the
                    // render separately, since the vignette, textures and grain are placed by the
                    // whole picture.
                    sx::ImageRgbaBytes part(rw, rh);
                    for (int y = 0; y < rh; ++y)
                        std::memcpy(sx::ImageRow(&part, y), sx::ImageRow(&photo, y0 + y) + x0,
                                    size_t(rw) * 4);
                    ASSERT_TRUE(sx::AgedPhotoRenderRegion(&part, look, grainMap, 1.0f, x0, y0, W, H));
                    // Rows are compared one by one because the part's rows are shorter than the
                    // picture's.
                    for (int y = 0; y < rh; ++y)
                        ASSERT_EQ(std::memcmp(sx::ImageRow(&part, y), sx::ImageRow(&whole, y0 + y) + x0,
                                              size_t(rw) * 4),
                                  0)
                            << paper.name << ", merge " << mergeStyle << (grainMap ? ", grain" : "")
                            << ", region " << x0 << "," << y0 << " " << rw << "x" << rh << ", row " << y;
                }
            }
}

// A 4 x 4 part in a 10 x 10 picture fits up to offset 6; at 7 it would end at 11. Each axis is
// tried below zero and past the end, and a refusal must leave the pixels as they were.
TEST(RenderRegion, RefusesARectangleOutsideThePicture) {
    sx::AgedPhotoLook look{};
    look.imageFadeOut = 0.3f;
    sx::ImageRgbaBytes part = RandomImage(4, 4, 5);
    const sx::ImageRgbaBytes before(part);
    for (const auto& at : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{7, 0}, std::pair{0, 7}})
        EXPECT_FALSE(sx::AgedPhotoRenderRegion(&part, look, nullptr, 1.0f, at.first, at.second, 10, 10));
    EXPECT_EQ(std::memcmp(part.pixels, before.pixels, part.pixelCount() * 4), 0);
}

// Landscape stretches its texture up and OddHeight shrinks it. The one-pixel sizes reach the ends
// of the scaling and stripe arithmetic.
INSTANTIATE_TEST_SUITE_P(Sizes, RenderInStripes,
                         ::testing::Values(StripeCase{"Landscape", 64, 40, 23, 17},
                                           StripeCase{"OddHeight", 37, 53, 50, 61},
                                           StripeCase{"SameSizeTexture", 30, 22, 30, 22},
                                           StripeCase{"OneColumn", 1, 19, 5, 7},
                                           StripeCase{"OneRow", 45, 1, 9, 4},
                                           // Large enough for the pool to split it into bands.
                                           StripeCase{"Bands", 300, 230, 97, 61}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
