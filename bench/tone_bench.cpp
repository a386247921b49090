// SPDX-License-Identifier: GPL-3.0-or-later
// Tone and compositing operations over a 24 MP picture (6000 x 4000).
#include "SxComposite.h"
#include "SxTone.h"
#include "bench_util.h"

#include <random>

namespace {

// Times colourising and soft light on opaque noise pictures. Both operations write into the
// picture they read and nothing is refilled, so each pass starts from the last one's output.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

void FillPhoto(sx::ImageRgbaBytes* img, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < img->pixelCount(); ++i) {
        sx::RgbaBytes p = sx::RgbaFromWord(uint32_t(gen()));
        // The random word sets alpha too; this overwrites it, so the pictures are opaque as
        // photographs are.
        p.alpha = 255;
        img->pixels[i] = p;
    }
}

void BM_ImageColorize24MP(benchmark::State& state) {
    sx::ImageRgbaBytes img(kWidth, kHeight);
    FillPhoto(&img, 1);
    for (auto _ : state) {
        sx::ImageColorize(&img, sx::Rgba(255, 200, 150, 100), 0.625f);
        benchmark::DoNotOptimize(img.pixels);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_ImageColorize24MP)->Unit(benchmark::kMillisecond);

void BM_ImageSoftLight24MP(benchmark::State& state) {
    // At 4 bytes a pixel each picture takes 96 MB, far more than usual processor caches hold, so
    // memory traffic is part of the time.
    sx::ImageRgbaBytes base(kWidth, kHeight), layer(kWidth, kHeight);
    FillPhoto(&base, 2);
    FillPhoto(&layer, 3);
    for (auto _ : state) {
        sx::ImageSoftLight(&base, &base, &layer); // in place, as the pipelines call it
        benchmark::DoNotOptimize(base.pixels);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_ImageSoftLight24MP)->Unit(benchmark::kMillisecond);

} // namespace
