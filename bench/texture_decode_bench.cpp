// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a shipped paper texture, as an export does before it renders.
// Skipped when the resources are not built.
#include "PlatformFolders.h"
#include "SxImageResource.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_TextureDecode(benchmark::State& state, const char* name) {
    sx::SetResourceFolder(TgResourceFolder());
    const std::string path = std::string("Overlays/") + name;
    if (!std::unique_ptr<sx::ImageRgbaBytes>(sx::LoadImageResource(path))) {
        state.SkipWithError("resources not built");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<sx::ImageRgbaBytes> img(sx::LoadImageResource(path));
        benchmark::DoNotOptimize(img.get());
    }
}

} // namespace

// The default paper, a scrambled one, the most detailed one (drawn larger,
// as the most used), and a second sheet of each of the first and last.
BENCHMARK_CAPTURE(BM_TextureDecode, grunge02, "grunge-02.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextureDecode, grunge02b, "grunge-02b.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextureDecode, crackle, "crackle.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextureDecode, fibrePaper, "fibre-paper.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextureDecode, fibrePaperB, "fibre-paper-b.jpg")->Unit(benchmark::kMillisecond);
