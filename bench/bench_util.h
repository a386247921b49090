// SPDX-License-Identifier: GPL-3.0-or-later
// Shared reporting for the benchmarks: cost per output pixel, so kernels of
// different sizes compare with each other and with the memcpy baseline.
#pragma once

#include <benchmark/benchmark.h>

inline void TgReportNsPerPixel(benchmark::State& state, double pixelsPerIteration) {
    state.counters["ns_per_px"] = benchmark::Counter(
        pixelsPerIteration * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
