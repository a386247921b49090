// SPDX-License-Identifier: GPL-3.0-or-later
// Placement kernels at the sizes the application runs them: a 24 MP photo
// box-averaged into its preview, and a texture stretched over a 24 MP photo
// or reduced into the preview.
#include "SxResample.h"
#include "SxResampleReference.h"
#include "bench_util.h"

#include <cstdint>
#include <random>

namespace {

// Runs three placements through both sx::ImageDrawRect and sx::ImageDrawRectReference. The drawing
// function is a template argument, so both members of a pair share one body, with the same
// rectangles, mode and fixed-seed source, and differ only in the kernel. Sources and destinations
// are made before the loop, and the time is given per destination pixel, whatever the size of the
// source.
sx::ImageRgbaBytes NoiseImage(int width, int height) {
    sx::ImageRgbaBytes img(width, height);
    std::mt19937 rng(7);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i] = sx::RgbaFromWord(uint32_t(rng()));
    return img;
}

// The function is fixed at compile time, so no pointer is chosen at run time; a further kernel
// must have exactly this signature to be measured here.
template <void (*Draw)(sx::ImageRgbaBytes*, const sx::ImageRgbaBytes*, const sx::Rect*, const sx::Rect*,
                       sx::ResampleMode)>
void BoxReduction24MPTo800x533(benchmark::State& state) {
    const sx::ImageRgbaBytes src = NoiseImage(6000, 4000);
    sx::ImageRgbaBytes dst(800, 533);
    // One destination pixel covers 7.5 source columns and about 7.5 rows, some 56 source pixels,
    // so a per-pixel time here includes far more reading than in the bilinear cases.
    const sx::Rect S{0, 0, 6000, 4000}, D{0, 0, 800, 533};
    for (auto _ : state) {
        Draw(&dst, &src, &S, &D, sx::ResampleBoxAverage);
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, 800.0 * 533.0);
}

template <void (*Draw)(sx::ImageRgbaBytes*, const sx::ImageRgbaBytes*, const sx::Rect*, const sx::Rect*,
                       sx::ResampleMode)>
void BilinearTexture2000x1500Over24MP(benchmark::State& state) {
    const sx::ImageRgbaBytes src = NoiseImage(2000, 1500);
    sx::ImageRgbaBytes dst(6000, 4000);
    // The texture grows 3 times across and about 2.67 times down, so neighbouring destination rows
    // often lie between the same two source rows.
    const sx::Rect S{0, 0, 2000, 1500}, D{0, 0, 6000, 4000};
    for (auto _ : state) {
        Draw(&dst, &src, &S, &D, sx::ResampleBilinear);
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, 6000.0 * 4000.0);
}

// The live preview: the same texture reduced into an 800 x 600 preview, where
// destination rows share no source rows.
template <void (*Draw)(sx::ImageRgbaBytes*, const sx::ImageRgbaBytes*, const sx::Rect*, const sx::Rect*,
                       sx::ResampleMode)>
void BilinearTexture2000x1500To800x600(benchmark::State& state) {
    const sx::ImageRgbaBytes src = NoiseImage(2000, 1500);
    sx::ImageRgbaBytes dst(800, 600);
    // Destination rows lie 2.5 source rows apart while a bilinear blend reads two neighbouring
    // rows, so pairs such as 0-1 and 3-4 never overlap.
    const sx::Rect S{0, 0, 2000, 1500}, D{0, 0, 800, 600};
    for (auto _ : state) {
        Draw(&dst, &src, &S, &D, sx::ResampleBilinear);
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, 800.0 * 600.0);
}

} // namespace

// BENCHMARK prints its argument as the name in the report, so each pairing of placement and kernel
// has a plain function with a readable name.
static void BM_BoxAverage24MPTo800x533(benchmark::State& state) {
    BoxReduction24MPTo800x533<sx::ImageDrawRect>(state);
}
static void BM_BoxAverage24MPTo800x533_Reference(benchmark::State& state) {
    BoxReduction24MPTo800x533<sx::ImageDrawRectReference>(state);
}
static void BM_Bilinear2000x1500Over24MP(benchmark::State& state) {
    BilinearTexture2000x1500Over24MP<sx::ImageDrawRect>(state);
}
static void BM_Bilinear2000x1500Over24MP_Reference(benchmark::State& state) {
    BilinearTexture2000x1500Over24MP<sx::ImageDrawRectReference>(state);
}
static void BM_Bilinear2000x1500To800x600(benchmark::State& state) {
    BilinearTexture2000x1500To800x600<sx::ImageDrawRect>(state);
}
static void BM_Bilinear2000x1500To800x600_Reference(benchmark::State& state) {
    BilinearTexture2000x1500To800x600<sx::ImageDrawRectReference>(state);
}
// Process CPU time is not asked for here, so the CPU column counts only the benchmark's own
// thread; where a kernel shares its rows among threads, compare the wall time.
BENCHMARK(BM_BoxAverage24MPTo800x533)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxAverage24MPTo800x533_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bilinear2000x1500Over24MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bilinear2000x1500Over24MP_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bilinear2000x1500To800x600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bilinear2000x1500To800x600_Reference)->Unit(benchmark::kMillisecond);
