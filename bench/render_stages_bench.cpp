// SPDX-License-Identifier: GPL-3.0-or-later
// The full-resolution render's remaining stages over a 24 MP picture, each
// on its own, with every thread's CPU time counted (the kernels share their
// rows among threads; TINTAGLOW_THREADS=1 measures one). Placement, noise,
// blur, colourise and soft light have their own files.
#include "SxAgedPhoto.h"
#include "SxAlpha.h"
#include "SxComposite.h"
#include "SxEllipse.h"
#include "SxTone.h"
#include "bench_util.h"

#include <cstring>
#include <random>

namespace {

// Each benchmark makes its buffers once, fills those a stage reads with fixed-seed noise, and
// hands the stage as a lambda to runStage, which times it and divides by 24 million pixels.
// Buffers are not refilled between passes, so a stage that works in place gets its own last output
// as input from the second pass on.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Alpha is random along with the colours, so the stages meet every degree of opacity rather than
// an opaque picture.
void fillRandom(sx::ImageRgbaBytes* img, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < img->pixelCount(); ++i)
        img->pixels[i] = sx::RgbaFromWord(uint32_t(gen()));
}

void fillRandom(sx::ImageGreyBytes* map, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < map->byteCount(); ++i)
        map->data[i] = uint8_t(gen());
}

// The bodies return nothing, so the memory barrier is what makes their writes count as used. A new
// stage must write to a kWidth x kHeight picture, or the per-pixel figure is wrong.
template <class Body> void runStage(benchmark::State& state, Body body) {
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, double(kWidth) * kHeight);
}

void BM_VignetteMask24MP(benchmark::State& state) {
    sx::ImageGreyBytes mask(kWidth, kHeight);
    runStage(state, [&] {
        // The ellipse is worked out inside the body, so its setup is timed together with the mask.
        sx::Ellipse e = sx::AgedPhotoVignetteEllipse(0.5f, kWidth, kHeight, 1, 1, sx::Size{0, 0});
        sx::EllipseDrawMask(e, mask, true);
    });
}

// A quadrant piece of a 96 MP picture: the centre is the piece's corner, so
// no row or column mirrors another and every byte is computed.
void BM_VignetteMaskQuadrant24MP(benchmark::State& state) {
    // The whole picture is 12000 x 8000, or 96 million pixels; the mask holds a quarter of it, 24
    // million, so runStage's divisor still fits.
    sx::ImageGreyBytes mask(kWidth, kHeight);
    runStage(state, [&] {
        sx::Ellipse e =
            sx::AgedPhotoVignetteEllipse(0.5f, kWidth, kHeight, 1, 4, sx::Size{2.0 * kWidth, 2.0 * kHeight});
        sx::EllipseDrawMask(e, mask, true);
    });
}

void BM_FadeAndMaskAlpha24MP(benchmark::State& state) {
    sx::ImageRgbaBytes img(kWidth, kHeight);
    sx::ImageGreyBytes mask(kWidth, kHeight);
    fillRandom(&img, 1);
    fillRandom(&mask, 2);
    runStage(state, [&] {
        sx::ImageFadeAlpha(&img, 0.1f);
        sx::ImageMaskAlpha(&img, &mask);
    });
}

void BM_BorderAlphaBilinear24MP(benchmark::State& state) {
    sx::ImageGreyBytes mask(kWidth, kHeight);
    // The border is stretched 3.75 times across and about 3.33 times down. The time is reported
    // per mask pixel, not per border pixel.
    sx::ImageRgbaBytes border(1600, 1200);
    fillRandom(&border, 3);
    const sx::Rect src{0, 0, 1600, 1200}, dst{0, 0, kWidth, kHeight};
    runStage(state, [&] { sx::GreyDrawAlphaRect(&mask, &border, &src, &dst, sx::ResampleBilinear); });
}

void BM_BlendColor24MP(benchmark::State& state) {
    sx::ImageRgbaBytes img(kWidth, kHeight);
    fillRandom(&img, 4);
    runStage(state, [&] { sx::ImageBlendColor(&img, sx::Rgba(255, 200, 150, 100), 0.425f); });
}

void BM_Multiply24MP(benchmark::State& state) {
    sx::ImageRgbaBytes img(kWidth, kHeight), layer(kWidth, kHeight);
    fillRandom(&img, 5);
    fillRandom(&layer, 6);
    // The product goes back into img, so each pass multiplies the layer into the last product, not
    // into fresh noise.
    runStage(state, [&] { sx::ImageMultiply(&img, &img, &layer); });
}

void BM_AddGrain24MP(benchmark::State& state) {
    sx::ImageRgbaBytes img(kWidth, kHeight);
    sx::ImageGreyBytes grain(kWidth, kHeight);
    fillRandom(&img, 7);
    fillRandom(&grain, 8);
    runStage(state, [&] { sx::ImageAddGrain(&img, &grain, 0, 6.0f, 1.0f, 0.125f); });
}

void BM_CutToBorder24MP(benchmark::State& state) {
    sx::ImageRgbaBytes img(kWidth, kHeight);
    sx::ImageGreyBytes mask(kWidth, kHeight);
    fillRandom(&img, 9);
    // In random bytes only about 2 in 256 are 0 or 255, so nearly every pixel has a partial mask
    // value.
    fillRandom(&mask, 10);
    runStage(state, [&] { sx::AgedPhotoCutToBorder(&img, &mask); });
}

// Without MeasureProcessCPUTime the CPU column would count the main thread alone and miss the rows
// done by the others.
BENCHMARK(BM_VignetteMask24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_VignetteMaskQuadrant24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FadeAndMaskAlpha24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BorderAlphaBilinear24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BlendColor24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Multiply24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_AddGrain24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CutToBorder24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
