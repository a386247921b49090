// SPDX-License-Identifier: GPL-3.0-or-later
// Whole effect renders at preview size (800 x 600) and full resolution
// (6000 x 4000), with a background texture and a border set, and the grain
// map build at both sizes, measured apart from the renders (the preview's
// map is made when a photograph is prepared; an export's render context
// makes its own, BM_AntiqueFullWithGrainMap). The preview is measured
// twice: a first render (cold cache: paper, masks and buffers made) and the
// re-render after one slider step, which is what a user dragging a slider
// waits for (budget: half a 60 Hz frame, 8 ms).
// BM_AntiqueRegion24MP: what a view at 100 % waits for after a slider step
// on a 24 MP photograph - the job made from the document (the pixels copied)
// and the 1920 x 1080 region in sight rendered exactly as the export has it
// (the region alone, with the whole picture's grain map kept from before);
// wall time, as the user sees it.
// The kernels share their rows among threads (SxParallel.h), so the CPU
// column is the whole process's; TINTAGLOW_THREADS=1 gives one thread.
#include "Antique.h"
#include "HeadlessPlatform.h"
#include "PlatformFolders.h"
#include "RegionRender.h"
#include "SxAgedPhoto.h"
#include "SxAgedPhotoContext.h"
#include "SxGrainMap.h"
#include "SxImageResource.h"
#include "Tintaglow.h"
#include "bench_util.h"

#include <memory>
#include <random>
#include <sys/resource.h>

namespace {

std::unique_ptr<sx::ImageRgbaBytes> randomImage(int w, int h, uint32_t seed, bool frame) {
    auto img = std::make_unique<sx::ImageRgbaBytes>(w, h);
    std::mt19937 gen(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            sx::RgbaBytes& px = img->pixels[size_t(y) * size_t(w) + size_t(x)];
            px = sx::RgbaFromWord(uint32_t(gen()));
            const bool edge = x < w / 10 || y < h / 10 || x >= w - w / 10 || y >= h - h / 10;
            px.alpha = frame && edge ? 0 : 255;
        }
    return img;
}

// The shipped default paper and a shipped border, as a user renders with
// them (an opaque paper; a border opaque inside with a ragged transparent
// edge); random stand-ins of the same kind when the resources are not built.
std::unique_ptr<sx::ImageRgbaBytes> shippedOrRandom(const char* path, int w, int h, uint32_t seed,
                                                    bool frame) {
    sx::SetResourceFolder(TgResourceFolder());
    if (std::unique_ptr<sx::ImageRgbaBytes> img(sx::LoadImageResource(path)); img && img->width > 0)
        return img;
    return randomImage(w, h, seed, frame);
}
std::unique_ptr<sx::ImageRgbaBytes> paperTexture() {
    return shippedOrRandom("Overlays/grunge-02.jpg", 2400, 1800, 1, false);
}
std::unique_ptr<sx::ImageRgbaBytes> borderTexture() {
    return shippedOrRandom("OldBorders/deckle-edge.png", 2400, 1800, 2, true);
}

HeadlessPlatform& platform() {
    static HeadlessPlatform p("/dev/null/unused-settings"); // never synchronised
    PlatformServices::setCurrent(&p);
    return p;
}

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

enum class FullRender {
    Stripes,      // the export's render, its grain map made beforehand
    WholeStages,  // the reference form: every stage over the whole picture in turn
    WithGrainMap, // the export's render as the effect runs it: a new context each time
};

// Previews (w <= 800) on the effect's preview context, its cache emptied
// before each render; full renders on an export context.
template <class Effect>
void renderEffect(benchmark::State& state, int w, int h, FullRender full = FullRender::Stripes) {
    platform();
    Effect effect;
    effect.backgroundImage = paperTexture();
    effect.borderImage = borderTexture();
    const auto photo = randomImage(w, h, 3, false);
    sx::ImageRgbaBytes image(w, h);
    const bool preview = w <= 800;
    sx::AgedPhotoContext exportContext(sx::AgedPhotoContext::Purpose::Export);
    if (full != FullRender::WithGrainMap)
        exportContext.GrainMap(w, h); // grain at this size, outside the timing
    const sx::Ellipse unused{};
    const float docScale = float(sx::MaxInt(w, h)) / 2024.0f;
    const sx::Size size{double(w), double(h)};
    for (auto _ : state) {
        if (preview) {
            // A first render: nothing kept from the last but the grain map,
            // which the photograph's preparation makes.
            state.PauseTiming();
            effect.DeleteCachedData();
            effect.PhotoChanged(sx::Point{float(w), float(h)}, sx::Point{float(w), float(h)});
            state.ResumeTiming();
        }
        sx::ImageCopyPixels(&image, photo.get()); // the fresh copy the application renders into
        if (preview)
            effect.RenderEffect(&image, photo.get(), docScale, unused, 1, 1, false, size);
        else if (full == FullRender::WholeStages)
            sx::AgedPhotoRenderWhole(&image, effect.renderLook(), exportContext.GrainMap(w, h), docScale, 1,
                                     1, size);
        else if (full == FullRender::WithGrainMap)
            effect.RenderEffect(&image, photo.get(), docScale, unused, 1, 1, true, size);
        else
            exportContext.Render(&image, effect.renderLook(), docScale, 1, 1, size);
        benchmark::DoNotOptimize(image.pixels);
    }
    TgReportNsPerPixel(state, double(w) * double(h));
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}

// One slider step per iteration: strength alternates between two values,
// the case the live preview must keep up with. textureStrength steps redo
// the paper's recolouring as well and are measured separately.
template <class Effect> void previewSliderStep(benchmark::State& state, bool texture) {
    platform();
    const int w = 800, h = 600;
    Effect effect;
    effect.backgroundImage = paperTexture();
    effect.borderImage = borderTexture();
    const auto photo = randomImage(w, h, 3, false);
    sx::ImageRgbaBytes image(w, h);
    effect.PhotoChanged(sx::Point{float(w), float(h)}, sx::Point{float(w), float(h)});
    const sx::Ellipse unused{};
    const float docScale = float(w) / 2024.0f;
    int step = 0;
    auto renderOnce = [&] {
        sx::ImageCopyPixels(&image, photo.get());
        effect.RenderEffect(&image, photo.get(), docScale, unused, 1, 1, false,
                            sx::Size{double(w), double(h)});
    };
    renderOnce(); // fills the cache
    for (auto _ : state) {
        const float value = (++step % 2) ? 0.4f : 0.6f;
        PlatformControlValue slider;
        slider.number = value;
        effect.controlChanged(texture ? "textureStrengthSlider" : "strengthSlider", slider);
        renderOnce();
        benchmark::DoNotOptimize(image.pixels);
    }
    TgReportNsPerPixel(state, double(w) * double(h));
}

void BM_TintaglowPreviewSliderStep(benchmark::State& state) {
    previewSliderStep<Tintaglow>(state, false);
}
void BM_AntiquePreviewSliderStep(benchmark::State& state) {
    previewSliderStep<Antique>(state, false);
}
void BM_TintaglowPreviewTextureSliderStep(benchmark::State& state) {
    previewSliderStep<Tintaglow>(state, true);
}
void BM_AntiquePreviewTextureSliderStep(benchmark::State& state) {
    previewSliderStep<Antique>(state, true);
}

void BM_TintaglowPreview(benchmark::State& state) {
    renderEffect<Tintaglow>(state, 800, 600);
}
void BM_AntiquePreview(benchmark::State& state) {
    renderEffect<Antique>(state, 800, 600);
}
void BM_TintaglowFull(benchmark::State& state) {
    renderEffect<Tintaglow>(state, 6000, 4000);
}
void BM_AntiqueFull(benchmark::State& state) {
    renderEffect<Antique>(state, 6000, 4000);
}

void BM_AntiqueFullWholeStages(benchmark::State& state) {
    renderEffect<Antique>(state, 6000, 4000, FullRender::WholeStages);
}

void BM_AntiqueFullWithGrainMap(benchmark::State& state) {
    renderEffect<Antique>(state, 6000, 4000, FullRender::WithGrainMap);
}

void BM_AntiqueRegion24MP(benchmark::State& state) {
    platform();
    const int w = 6000, h = 4000;
    Antique effect;
    effect.backgroundImage = paperTexture();
    effect.borderImage = borderTexture();
    const auto photo = randomImage(w, h, 3, false);
    const RegionRect region{2000, 1400, 1920, 1080};
    const float docScale = float(w) / 2024.0f;
    RegionJobMaker maker;
    RegionRenderer renderer;
    renderer.render(
        *maker.make(*photo, effect.renderLook(), docScale, region, false, 0)); // grain map, textures
    uint64_t serial = 0;
    for (auto _ : state) {
        std::unique_ptr<RegionJob> job =
            maker.make(*photo, effect.renderLook(), docScale, region, false, ++serial);
        benchmark::DoNotOptimize(renderer.render(*job)->pixels);
    }
    TgReportNsPerPixel(state, double(region.width) * double(region.height));
}

void BM_GrainRebuild(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(sx::MakeGrainMap(w, h));
    TgReportNsPerPixel(state, double(w) * double(h));
}

BENCHMARK(BM_TintaglowPreviewSliderStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_AntiquePreviewSliderStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_TintaglowPreviewTextureSliderStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_AntiquePreviewTextureSliderStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_TintaglowPreview)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_AntiquePreview)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_TintaglowFull)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_AntiqueFull)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_AntiqueFullWholeStages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_AntiqueRegion24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AntiqueFullWithGrainMap)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(2);
BENCHMARK(BM_GrainRebuild)->Args({800, 600})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_GrainRebuild)
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(2);

} // namespace
