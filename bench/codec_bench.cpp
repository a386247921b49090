// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and encoding a 24 MP JPEG, next to libjpeg-turbo's own
// command-line tools (djpeg, cjpeg) run on the same file in the same run;
// the PNG and TIFF writers on the same picture.
// Compared in CPU time (user + system), which the other work on a shared
// machine does not distort: ours is this process's, the tools' is the child's
// as wait4 reports it. bench/codec-vs-tools prints the ratios.
#include "bench_util.h"

#include "SxImageDecode.h"
#include "SxImageEncode.h"

#include <cstdio>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kW = 6000, kH = 4000;

std::string scratch(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/tg-bench-" + std::to_string(getpid()) + "-" + name;
}

// A photograph-like picture: smooth gradients, larger structures and some
// grain, so the entropy coder has realistic work.
std::unique_ptr<sx::ImageRgbaBytes> synthetic() {
    auto img = std::make_unique<sx::ImageRgbaBytes>(kW, kH);
    uint32_t seed = 7;
    for (int y = 0; y < kH; ++y) {
        sx::RgbaBytes* row = sx::ImageRow(img.get(), y);
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const int wave = ((x / 37 + y / 23) & 15) * 4;
            auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[x] = sx::Rgba(255, clamp(x * 200 / kW + wave + grain), clamp(y * 180 / kH + 30 + grain),
                              clamp(120 + wave - x * 60 / kW + grain));
        }
    }
    return img;
}

struct Files {
    std::string jpeg = scratch("24mp.jpg");
    std::string ppm = scratch("24mp.ppm");
    std::string out = scratch("out.jpg");
    std::unique_ptr<sx::ImageRgbaBytes> image = synthetic();

    Files() {
        sx::WriteJPEG(image.get(), jpeg, 0.9f);
        // The same pixels for cjpeg.
        FILE* f = std::fopen(ppm.c_str(), "wb");
        if (f) {
            std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
            std::vector<uint8_t> row(size_t(kW) * 3);
            for (int y = 0; y < kH; ++y) {
                const sx::RgbaBytes* px = sx::ImageRow(image.get(), y);
                for (int x = 0; x < kW; ++x) {
                    row[size_t(x) * 3] = px[x].red;
                    row[size_t(x) * 3 + 1] = px[x].green;
                    row[size_t(x) * 3 + 2] = px[x].blue;
                }
                std::fwrite(row.data(), 1, row.size(), f);
            }
            std::fclose(f);
        }
    }
    ~Files() {
        std::remove(jpeg.c_str());
        std::remove(ppm.c_str());
        std::remove(out.c_str());
    }
};

Files& files() {
    static Files f;
    return f;
}

// Runs a tool to completion; its CPU seconds in *cpu. False when it failed.
bool run(std::vector<std::string> args, double* cpu) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    *cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_DecodeJpeg24MP(benchmark::State& state) {
    const std::string& path = files().jpeg;
    for (auto _ : state) {
        std::unique_ptr<sx::ImageRgbaBytes> img(sx::DecodeImageFile(path));
        if (img->width != kW)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img->pixels);
    }
    TgReportNsPerPixel(state, double(kW) * kH);
}

void BM_DjpegTool24MP(benchmark::State& state) {
    const std::string path = files().jpeg;
    for (auto _ : state) {
        double cpu = 0;
        if (!run({"djpeg", "-outfile", "/dev/null", path}, &cpu))
            state.SkipWithError("djpeg failed (package libjpeg-turbo-progs)");
        state.SetIterationTime(cpu);
    }
    TgReportNsPerPixel(state, double(kW) * kH);
}

// quality in percent: 90 is a typical export, 100 the app's own (4:4:4).
void BM_EncodeJpeg24MP(benchmark::State& state) {
    Files& f = files();
    const float quality = float(state.range(0)) / 100.0f;
    for (auto _ : state)
        if (!sx::WriteJPEG(f.image.get(), f.out, quality))
            state.SkipWithError("encode failed");
    TgReportNsPerPixel(state, double(kW) * kH);
}

void BM_CjpegTool24MP(benchmark::State& state) {
    Files& f = files();
    std::vector<std::string> args = {"cjpeg", "-quality", std::to_string(state.range(0))};
    if (state.range(0) == 100)
        args.insert(args.end(), {"-sample", "1x1"});
    args.insert(args.end(), {"-outfile", f.out, f.ppm});
    for (auto _ : state) {
        double cpu = 0;
        if (!run(args, &cpu))
            state.SkipWithError("cjpeg failed (package libjpeg-turbo-progs)");
        state.SetIterationTime(cpu);
    }
    TgReportNsPerPixel(state, double(kW) * kH);
}

// The lossless writers into memory (the disk does not count), on the thread
// pool as the export runs them; the file's size as a counter.
void BM_EncodePng24MP(benchmark::State& state) {
    Files& f = files();
    std::string bytes;
    for (auto _ : state)
        if (!sx::EncodePNG(f.image.get(), &bytes))
            state.SkipWithError("encode failed");
    state.counters["MB"] = double(bytes.size()) / 1e6;
    TgReportNsPerPixel(state, double(kW) * kH);
}

void BM_EncodeTiff24MP(benchmark::State& state) {
    Files& f = files();
    std::string bytes;
    for (auto _ : state)
        if (!sx::EncodeTIFF(f.image.get(), &bytes))
            state.SkipWithError("encode failed");
    state.counters["MB"] = double(bytes.size()) / 1e6;
    TgReportNsPerPixel(state, double(kW) * kH);
}

} // namespace

BENCHMARK(BM_EncodePng24MP)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeTiff24MP)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeJpeg24MP)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DjpegTool24MP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_EncodeJpeg24MP)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CjpegTool24MP)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
