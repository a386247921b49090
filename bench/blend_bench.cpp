// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-image blends over a 24 MP photo, as an export runs them.
#include "SxBlend.h"
#include "bench_util.h"

#include <cstdint>
#include <random>

namespace {

// The C++ standard fixes this generator's sequence, so a seed gives the same pixels in every run,
// with alpha random too.
sx::ImageRgbaBytes NoiseImage24MP(uint32_t seed) {
    sx::ImageRgbaBytes img(6000, 4000);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i] = sx::RgbaFromWord(uint32_t(rng()));
    return img;
}

} // namespace

static void BM_CompositeOver24MP(benchmark::State& state) {
    sx::ImageRgbaBytes dst = NoiseImage24MP(1);
    const sx::ImageRgbaBytes src = NoiseImage24MP(2);
    for (auto _ : state) {
        // dst is not refilled between passes, so each one blends over the result of the last;
        // refilling it here would add its cost to the timing.
        sx::ImageCompositeOver(&dst, &src);
        // These two calls make the compiler treat the pixels as read, so it cannot drop the blend
        // as unused work.
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, 6000.0 * 4000.0);
}

// As the merge runs it: a photo layer of varied alpha over opaque paper.
static void BM_CompositeOverOpaqueCanvas24MP(benchmark::State& state) {
    sx::ImageRgbaBytes dst = NoiseImage24MP(5);
    // Done before the timed loop; only alpha changes, so the colours stay random.
    for (size_t i = 0; i < dst.pixelCount(); ++i)
        dst.pixels[i].alpha = 255;
    const sx::ImageRgbaBytes src = NoiseImage24MP(6);
    for (auto _ : state) {
        sx::ImageCompositeOver(&dst, &src);
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, 6000.0 * 4000.0);
}

static void BM_BlendToward24MP(benchmark::State& state) {
    sx::ImageRgbaBytes dst = NoiseImage24MP(3);
    const sx::ImageRgbaBytes other = NoiseImage24MP(4);
    for (auto _ : state) {
        sx::ImageBlendToward(&dst, &other, 0.35f);
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    // Must match the size of the noise images: a 12 ms pass over these 24 million pixels reports
    // as 0.5 ns.
    TgReportNsPerPixel(state, 6000.0 * 4000.0);
}

BENCHMARK(BM_CompositeOver24MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeOverOpaqueCanvas24MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendToward24MP)->Unit(benchmark::kMillisecond);
