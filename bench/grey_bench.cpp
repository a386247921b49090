// SPDX-License-Identifier: GPL-3.0-or-later
// Grain noise and grey-map blur at full photo size (6000 x 4000).
#include "SxGreyBlur.h"
#include "SxNoise.h"
#include "SxNoiseReference.h"
#include "bench_util.h"

namespace {

// Times two noise fills and one blur over the same size of grey map. Each benchmark makes its map
// before the loop, so allocation is not timed, and divides the time by 24 million pixels.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

void BM_GreyFillNoise24MP(benchmark::State& state) {
    sx::ImageGreyBytes map(kWidth, kHeight);
    for (auto _ : state) {
        sx::GreyFillNoise(&map, 0, 6.0f, float(kWidth) / 2024.0f);
        benchmark::DoNotOptimize(map.data);
        // DoNotOptimize exposes the buffer and this barrier makes the compiler treat its bytes as
        // read, so the fill's writes cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_GreyFillNoise24MP)->Unit(benchmark::kMillisecond);

void BM_GreyFillNoiseReference24MP(benchmark::State& state) {
    sx::ImageGreyBytes map(kWidth, kHeight);
    for (auto _ : state) {
        // The arguments match BM_GreyFillNoise24MP, the last being 6000 / 2024, about 2.96, so the
        // two times compare directly.
        sx::GreyFillNoiseReference(&map, 0, 6.0f, float(kWidth) / 2024.0f);
        benchmark::DoNotOptimize(map.data);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_GreyFillNoiseReference24MP)->Unit(benchmark::kMillisecond);

void BM_GreyBlur445_24MP(benchmark::State& state) {
    sx::ImageGreyBytes map(kWidth, kHeight);
    sx::GreyFillNoise(&map, 0, 6.0f, float(kWidth) / 2024.0f);
    for (auto _ : state) {
        // Source and destination are one map, filled once before the loop, so every pass after the
        // first blurs already blurred data.
        sx::GreyBlur(&map, &map, 4.45f);
        benchmark::DoNotOptimize(map.data);
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_GreyBlur445_24MP)->Unit(benchmark::kMillisecond);

} // namespace
