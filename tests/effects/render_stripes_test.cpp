// SPDX-License-Identifier: GPL-3.0-or-later
// The full-size render taken a stripe of rows at a time against the same
// render with every stage over the whole picture: identical bytes for every
// paper, merge style, stripe height and thread count; and a band of rows
// rendered alone gives those rows' bytes.
#include "SxAgedPhoto.h"
#include "SxParallel.h"
#include "rendering/rgba_test_util.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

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
            const int inset = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            img.pixels[size_t(y) * size_t(w) + size_t(x)].alpha =
                inset < 2 ? 255 : (inset < 4 ? uint8_t(60 * inset) : 0);
        }
    return img;
}

struct StripeCase {
    const char* name;
    int width, height;
    int texW, texH; // the texture's size; the picture's own size takes the same-size copy
};

class RenderInStripes : public ::testing::TestWithParam<StripeCase> {
  protected:
    void TearDown() override { sx::ParallelSetThreadCount(threadsBefore_); }
    const int threadsBefore_ = sx::ParallelThreadCount();
};

TEST_P(RenderInStripes, MatchesTheWholePictureRender) {
    const StripeCase& c = GetParam();
    // Photo alpha varies, so both compositing paths are taken.
    const sx::ImageRgbaBytes photo = RandomImage(c.width, c.height, 21);
    const sx::ImageRgbaBytes background = opaqueRandom(c.texW, c.texH, 22);
    const sx::ImageRgbaBytes border = frame(c.texW, c.texH, 23);
    const sx::ImageRgbaBytes emptyBackground(0, 0);
    sx::ImageGreyBytes grain(c.width + 5, c.height + 2); // larger than the picture, as a kept map may be
    const sx::ImageRgbaBytes grainSource = RandomImage(grain.width, grain.height, 24);
    for (size_t i = 0; i < grain.byteCount(); ++i)
        grain.data[i] = grainSource.pixels[i].red;

    struct Paper {
        const char* name;
        const sx::ImageRgbaBytes* background;
        const sx::ImageRgbaBytes* border;
    };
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
                look.ageColor = sx::Rgba(240, 190, 140, 60);
                look.strength = 0.7f;
                look.imageFade = 0.35f;
                look.imageFadeOut = 0.3f;
                look.textureStrength = 0.4f;
                look.mergeStyle = mergeStyle;
                look.background = paper.background;
                look.border = paper.border;
                look.paper = sx::AntiquePaperRecolour(sx::Rgba(255, 200, 150, 100), 0.6f);

                sx::ImageRgbaBytes whole(photo);
                sx::AgedPhotoRenderWhole(&whole, look, grainMap, 1.0f, 1, 1,
                                         sx::Size{double(c.width), double(c.height)});
                for (int threads : {1, 3})
                    for (int stripeRows : {1, 4, 7, 10000}) {
                        sx::ParallelSetThreadCount(threads);
                        sx::ImageRgbaBytes striped(photo);
                        sx::AgedPhotoRenderInStripes(&striped, look, grainMap, 1.0f, stripeRows);
                        ASSERT_EQ(std::memcmp(striped.pixels, whole.pixels, whole.pixelCount() * 4), 0)
                            << paper.name << ", merge " << mergeStyle << (grainMap ? ", grain" : "") << ", "
                            << threads << " threads, stripes of " << stripeRows;
                    }
                // A band of rows alone, as a zoomed view renders it.
                const int bands[][2] = {{0, c.height}, {c.height / 3, (c.height + 1) / 2}, {c.height - 1, 1}};
                for (const auto& band : bands) {
                    const int first = band[0], rows = band[1];
                    sx::ImageRgbaBytes part(c.width, rows);
                    std::memcpy(part.pixels, sx::ImageRow(&photo, first), part.pixelCount() * 4);
                    ASSERT_TRUE(sx::AgedPhotoRenderBand(&part, look, grainMap, 1.0f, first, c.height));
                    ASSERT_EQ(std::memcmp(part.pixels, sx::ImageRow(&whole, first), part.pixelCount() * 4), 0)
                        << paper.name << ", merge " << mergeStyle << (grainMap ? ", grain" : "") << ", rows "
                        << first << " + " << rows;
                }
            }
}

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
