// SPDX-License-Identifier: GPL-3.0-or-later
// Row-parallel kernels: the bands cover every row once, and the whole render
// gives the same bytes whatever the thread count.
#include "SxAgedPhoto.h"
#include "SxGreyBlur.h"
#include "SxNoise.h"
#include "SxParallel.h"
#include "rgba_test_util.h"

#include <atomic>
#include <chrono>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct BandCase {
    const char* name;
    int rows;
    size_t width;
    int threads;
};

class Bands : public ThreadCount, public ::testing::WithParamInterface<BandCase> {};

TEST_P(Bands, CoverEveryRowExactlyOnce) {
    const BandCase c = GetParam();
    sx::ParallelSetThreadCount(c.threads);
    std::vector<std::atomic<int>> visits(size_t(c.rows > 0 ? c.rows : 0));
    sx::ParallelRows(c.rows, c.width, [&](int first, int end) {
        ASSERT_LE(first, end);
        for (int y = first; y < end; ++y)
            visits[size_t(y)]++;
    });
    for (size_t y = 0; y < visits.size(); ++y)
        EXPECT_EQ(visits[y].load(), 1) << y;
}

INSTANTIATE_TEST_SUITE_P(Splits, Bands,
                         ::testing::Values(BandCase{"NoRows", 0, 100, 4},              // nothing to call
                                           BandCase{"SmallJobOnOneThread", 10, 10, 4}, // below the band size
                                           BandCase{"MoreThreadsThanRows", 3, 1 << 20, 8}, // one row per band
                                           BandCase{"UnevenSplit", 1001, 4000, 3}, // bands differ by a row
                                           BandCase{"OneThread", 500, 4000, 1}),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                             return std::string(info.param.name);
                         });

// Each of two bands waits (up to 10 s) until both have started: they only
// both finish in time when two threads run them.
bool twoBandsRanAtOnce() {
    std::atomic<int> started{0};
    std::atomic<bool> together{true};
    sx::ParallelRows(2, 1 << 20, [&](int, int) {
        ++started;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started.load() < 2)
            if (std::chrono::steady_clock::now() > until) {
                together = false;
                return;
            }
    });
    return together.load();
}

// The batch renderer forks its workers after the pool exists; a child must
// still get its bands run on several threads.
TEST_F(ThreadCount, AForkedChildRunsBandsOnSeveralThreads) {
    sx::ParallelSetThreadCount(2);
    ASSERT_TRUE(twoBandsRanAtOnce()); // the pool and its worker exist before the fork
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(twoBandsRanAtOnce() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Out of memory in one band (on a worker or on the caller) reaches the
// caller as the exception, after the other bands have done their rows.
TEST_F(ThreadCount, ABandsExceptionReachesTheCallerAfterTheOtherBands) {
    sx::ParallelSetThreadCount(2);
    for (int failing : {0, 1}) {
        std::atomic<int> rowsDone{0};
        const auto job = [&] {
            sx::ParallelRows(2, 1 << 20, [&](int first, int end) {
                if (first == failing)
                    throw std::bad_alloc();
                rowsDone += end - first;
            });
        };
        EXPECT_THROW(job(), std::bad_alloc) << "band " << failing;
        EXPECT_EQ(rowsDone.load(), 1) << "band " << failing;
    }
    EXPECT_TRUE(twoBandsRanAtOnce()); // the pool still works afterwards
}

TEST_F(ThreadCount, NestedCallsRunOnTheCallingBand) {
    sx::ParallelSetThreadCount(4);
    std::atomic<int> inner{0};
    sx::ParallelRows(8, 1 << 16, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            sx::ParallelRows(4, 1 << 16, [&](int a, int b) { inner += b - a; });
    });
    EXPECT_EQ(inner.load(), 32);
}

std::vector<uint8_t> renderWithThreads(int threads) {
    sx::ParallelSetThreadCount(threads);
    const int w = 640, h = 480;
    sx::ImageRgbaBytes image = RandomImage(w, h, 1);
    sx::ImageRgbaBytes background = RandomImage(301, 217, 2);
    sx::ImageRgbaBytes border = RandomImage(263, 191, 3);
    sx::ImageGreyBytes grain(w, h);
    const float detail = float(w) / 2024.0f;
    sx::GreyFillNoise(&grain, 0, 6.0f, detail);
    sx::GreyBlur(&grain, &grain, detail * 1.5f);

    sx::AgedPhotoLook look{};
    look.ageColor = sx::Rgba(255, 170, 130, 40);
    look.strength = 0.6f;
    look.imageFade = 0.7f;
    look.imageFadeOut = 0.45f;
    look.textureStrength = 0.3f;
    look.mergeStyle = 1;
    look.background = &background;
    look.border = &border;
    look.paper = sx::AntiquePaperRecolour(sx::Rgba(255, 90, 60, 30), 0.4f);
    sx::AgedPhotoRender(&image, look, &grain, detail, 1, 1, sx::Size{0, 0});
    std::vector<uint8_t> bytes(image.pixelCount() * 4 + grain.byteCount());
    std::memcpy(bytes.data(), image.pixels, image.pixelCount() * 4);
    std::memcpy(bytes.data() + image.pixelCount() * 4, grain.data, grain.byteCount());
    return bytes;
}

TEST_F(ThreadCount, TheRenderAndItsGrainAreTheSameOnOneThreadAndOnMany) {
    const std::vector<uint8_t> one = renderWithThreads(1);
    for (int threads : {2, 3, 7})
        EXPECT_TRUE(renderWithThreads(threads) == one) << threads << " threads";
}

// Box passes in bands: in place (the bands read a copy) and between maps,
// radii with direct and running window sums.
TEST_F(ThreadCount, GreyBlursAreTheSameOnOneThreadAndOnMany) {
    sx::ImageGreyBytes source(331, 257);
    uint32_t state = 7;
    for (size_t i = 0; i < source.byteCount(); ++i) {
        state = state * 1664525u + 1013904223u;
        source.data[i] = uint8_t(state >> 24);
    }
    for (float radius : {2.0f, 4.45f, 9.0f, 23.5f}) {
        auto blurred = [&](int threads, bool inPlace) {
            sx::ParallelSetThreadCount(threads);
            sx::ImageGreyBytes map(source), out(source.width, source.height);
            sx::GreyBlur(inPlace ? &map : &out, &map, radius);
            return std::vector<uint8_t>(inPlace ? map.data : out.data,
                                        (inPlace ? map.data : out.data) + map.byteCount());
        };
        const std::vector<uint8_t> one = blurred(1, true);
        for (int threads : {2, 3})
            for (bool inPlace : {true, false})
                EXPECT_TRUE(blurred(threads, inPlace) == one)
                    << "radius " << radius << ", " << threads << " threads, in place " << inPlace;
    }
}

} // namespace
