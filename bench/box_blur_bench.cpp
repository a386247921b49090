// SPDX-License-Identifier: GPL-3.0-or-later
// The preview crispening: amount 0.65, radius 1, in place on an 800 x 600
// copy, once per photograph opened.
#include "SxBoxBlur.h"
#include "SxBoxBlurReference.h"
#include "bench_util.h"

#include <cstdint>
#include <random>

namespace {

// Sharpen is a template argument, so both benchmarks share the seed, size and settings and differ
// only in the function called.
template <void (*Sharpen)(sx::ImageRgbaBytes*, const sx::ImageRgbaBytes*, float, float)>
void SharpenPreviewInPlace(benchmark::State& state) {
    sx::ImageRgbaBytes img(800, 600);
    std::mt19937 rng(7);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i] = sx::RgbaFromWord(uint32_t(rng()));
    for (auto _ : state) {
        // Source and destination are one image, as in the preview's preparation, so each pass
        // sharpens the result of the one before and only the first sees the plain noise.
        Sharpen(&img, &img, 0.65f, 1.0f);
        benchmark::DoNotOptimize(img.pixels);
        benchmark::ClobberMemory();
    }
    // Over these 480,000 pixels, a pass of 480 microseconds reports as 1 ns.
    TgReportNsPerPixel(state, 800.0 * 600.0);
}

} // namespace

static void BM_SharpenPreview800x600InPlace(benchmark::State& state) {
    SharpenPreviewInPlace<sx::ImageSharpen>(state);
}
static void BM_SharpenPreview800x600InPlace_Reference(benchmark::State& state) {
    SharpenPreviewInPlace<sx::ImageSharpenReference>(state);
}
BENCHMARK(BM_SharpenPreview800x600InPlace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharpenPreview800x600InPlace_Reference)->Unit(benchmark::kMicrosecond);
