// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a preset: the thumbnail made from an 800 x 600 preview, and its
// JPEG encoding, per preview pixel.
#include "PresetThumbnail.h"
#include "SxImageEncode.h"
#include "bench_util.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Times the two halves of saving a preset separately: reducing a preview to its thumbnail, and
// encoding a thumbnail to a file. Both start from the same fixed-seed noise, so runs see equal
// input. The encoding benchmark makes its thumbnail before the loop, which keeps the reduction out
// of its figure.
sx::ImageRgbaBytes NoisePreview() {
    sx::ImageRgbaBytes img(800, 600);
    std::mt19937 rng(7);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i] = sx::RgbaFromWord(uint32_t(rng()) | 0xFFu); // opaque
    return img;
}

} // namespace

static void BM_PresetThumbnailFrom800x600(benchmark::State& state) {
    const sx::ImageRgbaBytes preview = NoisePreview();
    for (auto _ : state) {
        // The thumbnail is made and released within each pass, so its allocation is part of the
        // time.
        auto thumb = TgMakePresetThumbnail(&preview);
        benchmark::DoNotOptimize(thumb->pixels);
    }
    TgReportNsPerPixel(state, 800.0 * 600.0);
}

static void BM_PresetThumbnailJpeg(benchmark::State& state) {
    const sx::ImageRgbaBytes preview = NoisePreview();
    const auto thumb = TgMakePresetThumbnail(&preview);
    // mkdtemp writes the folder's name over the six X's, so this must be a writable array.
    char folder[] = "/tmp/tg-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/thumb.jpg";
    for (auto _ : state)
        benchmark::DoNotOptimize(sx::WriteJPEG(thumb.get(), path, kPresetThumbnailQuality));
    ::unlink(path.c_str());
    ::rmdir(folder);
    // The divisor is 40,000 here against 480,000 above, so the two per-pixel figures have
    // different bases.
    TgReportNsPerPixel(state, 200.0 * 200.0);
}

BENCHMARK(BM_PresetThumbnailFrom800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresetThumbnailJpeg)->Unit(benchmark::kMicrosecond);
