// The full-resolution render's remaining stages over a 24 MP picture, each
// on its own, with every thread's CPU time counted (the kernels share their
// rows among threads; TINTAGLOW_THREADS=1 measures one). Placement, noise,
// blur, colourise and soft light have their own files.
#include "SxAgedPhoto.h"
#include "SxAlpha.h"
#include "SxComposite.h"
#include "SxEllipse.h"
#include "SxTone.h"
#include "bench_util.h"

#include <cstring>
#include <random>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

void fillRandom(SxImageRgbaBytes* img, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < img->pixelCount(); ++i)
        img->pixels[i] = SxRgbaFromWord(uint32_t(gen()));
}

void fillRandom(SxImageGreyBytes* map, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < map->byteCount(); ++i)
        map->data[i] = uint8_t(gen());
}

template <class Body> void runStage(benchmark::State& state, Body body) {
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    TgReportNsPerPixel(state, double(kWidth) * kHeight);
}

void BM_VignetteMask24MP(benchmark::State& state) {
    SxImageGreyBytes mask(kWidth, kHeight);
    runStage(state, [&] {
        SxEllipse e = SxAgedPhotoVignetteEllipse(0.5f, kWidth, kHeight, 1, 1, SxSize{0, 0});
        SxEllipseDrawMask(e, mask, true);
    });
}

// A quadrant piece of a 96 MP picture: the centre is the piece's corner, so
// no row or column mirrors another and every byte is computed.
void BM_VignetteMaskQuadrant24MP(benchmark::State& state) {
    SxImageGreyBytes mask(kWidth, kHeight);
    runStage(state, [&] {
        SxEllipse e =
            SxAgedPhotoVignetteEllipse(0.5f, kWidth, kHeight, 1, 4, SxSize{2.0 * kWidth, 2.0 * kHeight});
        SxEllipseDrawMask(e, mask, true);
    });
}

void BM_FadeAndMaskAlpha24MP(benchmark::State& state) {
    SxImageRgbaBytes img(kWidth, kHeight);
    SxImageGreyBytes mask(kWidth, kHeight);
    fillRandom(&img, 1);
    fillRandom(&mask, 2);
    runStage(state, [&] {
        SxImageFadeAlpha(&img, 0.1f);
        SxImageMaskAlpha(&img, &mask);
    });
}

void BM_BorderAlphaBilinear24MP(benchmark::State& state) {
    SxImageGreyBytes mask(kWidth, kHeight);
    SxImageRgbaBytes border(1600, 1200);
    fillRandom(&border, 3);
    const SxRect src{0, 0, 1600, 1200}, dst{0, 0, kWidth, kHeight};
    runStage(state, [&] { SxGreyDrawAlphaRect(&mask, &border, &src, &dst, SxResampleBilinear); });
}

void BM_BlendColor24MP(benchmark::State& state) {
    SxImageRgbaBytes img(kWidth, kHeight);
    fillRandom(&img, 4);
    runStage(state, [&] { SxImageBlendColor(&img, SxRgba(255, 200, 150, 100), 0.425f); });
}

void BM_Multiply24MP(benchmark::State& state) {
    SxImageRgbaBytes img(kWidth, kHeight), layer(kWidth, kHeight);
    fillRandom(&img, 5);
    fillRandom(&layer, 6);
    runStage(state, [&] { SxImageMultiply(&img, &img, &layer); });
}

void BM_AddGrain24MP(benchmark::State& state) {
    SxImageRgbaBytes img(kWidth, kHeight);
    SxImageGreyBytes grain(kWidth, kHeight);
    fillRandom(&img, 7);
    fillRandom(&grain, 8);
    runStage(state, [&] { SxImageAddGrain(&img, &grain, 0, 6.0f, 1.0f, 0.125f); });
}

void BM_CutToBorder24MP(benchmark::State& state) {
    SxImageRgbaBytes img(kWidth, kHeight);
    SxImageGreyBytes mask(kWidth, kHeight);
    fillRandom(&img, 9);
    fillRandom(&mask, 10);
    runStage(state, [&] { SxAgedPhotoCutToBorder(&img, &mask); });
}

BENCHMARK(BM_VignetteMask24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_VignetteMaskQuadrant24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FadeAndMaskAlpha24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BorderAlphaBilinear24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BlendColor24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Multiply24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_AddGrain24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CutToBorder24MP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
