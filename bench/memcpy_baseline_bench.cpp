// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline every kernel is compared against: a plain copy of a 24 MP
// RGBA buffer, measured in the same run.
#include "bench_util.h"

#include <cstring>
#include <vector>

static void BM_Memcpy24MP(benchmark::State& state) {
    const size_t bytes = size_t(6000) * 4000 * 4;
    std::vector<unsigned char> src(bytes, 1), dst(bytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, 6000.0 * 4000.0);
}
BENCHMARK(BM_Memcpy24MP)->Unit(benchmark::kMillisecond);
