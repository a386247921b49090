// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-resgen: draws every picture the application ships (paper
// textures, borders, list thumbnails, browser pictures, icons) into a
// resource folder. Output depends only on the code: run twice, get the same
// bytes. Jobs run on a few threads, but each picture is drawn from its own
// seed by one thread, so the thread count never changes a byte.
//
//   tintaglow-resgen --out DIR [--scale N] [--jobs N] [--only NAME,NAME...]
//   tintaglow-resgen --contact-sheets RESOURCE_DIR OUT_DIR
#include "Catalog.h"
#include "ContactSheet.h"
#include "PngOut.h"
#include "Thumbnails.h"

#include "SxFiles.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace resgen;

namespace {

bool EnsureDirectory(const std::string& path) {
    // An empty path counts as present, which ends the climb through the parents of a relative
    // path.
    if (path.empty() || sx::IsDirectory(path))
        return true;
    const std::string parent = sx::PathDeletingLastComponent(path);
    // Parents are made first, from the top down. The test parent != path stops the recursion at a
    // root, where removing the last component changes nothing.
    if (!parent.empty() && parent != path && !EnsureDirectory(parent))
        return false;
    // The second check accepts a folder that something else created between the first test and
    // this call.
    return sx::CreateDirectory(path) || sx::IsDirectory(path);
}

// CPU time of the calling thread: a fair cost per picture even on a busy machine.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void Usage() {
    std::fprintf(stderr, "usage: tintaglow-resgen --out DIR [--scale N] [--jobs N] [--only NAME,NAME...]\n"
                         "       tintaglow-resgen --contact-sheets RESOURCE_DIR OUT_DIR\n");
}

bool ParsePositive(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Text after the number is refused, as in "4x". An empty string gives 0 and a huge number
    // gives the limit of long, so the range test catches both. value is left untouched on failure.
    if (!end || *end != '\0' || v < 1 || v > 64)
        return false;
    value = int(v);
    return true;
}

// The file the application takes for portrait pictures: "x.png" -> "x.portrait.png".
std::string PortraitName(const std::string& name) {
    return sx::PathDeletingExtension(name) + ".portrait." + sx::PathExtension(name);
}

bool Generate(const std::string& out, int scale, int jobs, const std::string& only) {
    // The commas added around the list and around each name make --only match whole names:
    // "foxing.jpg" is found, while "foxing" or "paper.jpg" selects nothing.
    std::vector<Resource> all;
    for (auto& list : {TextureResources(), BorderResources(), PictureResources()})
        for (const Resource& r : list)
            if (only.empty() || ("," + only + ",").find("," + r.name + ",") != std::string::npos)
                all.push_back(r);

    // The folders are made before any thread starts, so the workers only have to write files.
    for (const char* folder :
         {"Overlays", "OldBorders", "Thumbnail_Overlays", "Thumbnail_OldBorders", "Backgrounds", "icons"}) {
        const std::string dir = sx::PathJoin(out, folder);
        if (!EnsureDirectory(dir)) {
            std::fprintf(stderr, "tintaglow-resgen: cannot create folder %s\n", dir.c_str());
            return false;
        }
    }

    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex logLock;
    auto worker = [&]() {
        // The atomic counter gives each index to exactly one worker. A worker stops when it draws
        // an index past the end, and the list is not changed while the threads run, so the
        // reference r stays valid.
        for (size_t i = next++; i < all.size(); i = next++) {
            const Resource& r = all[i];
            const double cpuStart = ThreadCpuSeconds();
            // Whole-number division, so sizes round down: 2400 x 1800 at scale 64 becomes 37 x 28.
            const int w = r.scalable ? r.w / scale : r.w;
            const int h = r.scalable ? r.h / scale : r.h;
            const Image8 img = r.draw(w, h);
            const std::string folder = r.folder.empty() ? out : sx::PathJoin(out, r.folder);
            bool done = WritePng(sx::PathJoin(folder, r.name), img, r.scrambled);
            if (r.portrait != Resource::Portrait::None) {
                // A rotated portrait reuses the pixels already drawn; the other kind is drawn
                // afresh with width and height swapped.
                const Image8 tall = r.portrait == Resource::Portrait::Rotated ? RotateQuarter(img) : r.draw(h, w);
                // WritePng stands before "&& done" so that the file is written even when an
                // earlier one failed. The thumbnail below keeps the same order.
                done = WritePng(sx::PathJoin(folder, PortraitName(r.name)), tall, r.scrambled) && done;
            }
            if (r.kind != Kind::Picture)
                done = WritePng(sx::PathJoin(sx::PathJoin(out, "Thumbnail_" + r.folder), r.name),
                                Thumbnail(r, img)) &&
                       done;
            // The flag only ever goes from true to false, so one failure marks the whole run while
            // the other pictures are still produced.
            if (!done)
                ok = false;
            // Covers drawing, encoding and writing of the picture with its portrait and thumbnail,
            // but not the logging.
            const double secs = ThreadCpuSeconds() - cpuStart;
            std::lock_guard<std::mutex> lock(logLock);
            std::printf("  %-40s %5d x %-5d %6.2f s CPU%s\n",
                        (r.folder.empty() ? r.name : r.folder + "/" + r.name).c_str(), w, h, secs,
                        r.scrambled ? "  (scrambled)" : "");
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    // jobs is at least 1 here, by its default or by ParsePositive. Threads beyond the number of
    // pictures find no index left and end at once.
    for (int t = 0; t < jobs; ++t)
        threads.emplace_back(worker);
    for (auto& t : threads)
        t.join();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    std::string out;
    int scale = 1;
    int jobs = 2;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Contact sheets are a separate mode that returns at once, without needing --out. With
        // fewer than two arguments after it, the option falls through to the usage message.
        if (arg == "--contact-sheets" && i + 2 < argc)
            return WriteContactSheets(argv[i + 1], argv[i + 2]) ? 0 : 1;
        if (arg == "--out" && i + 1 < argc) {
            // Stepping i here consumes the value, so the loop does not read it as an option.
            out = argv[++i];
        } else if (arg == "--scale" && i + 1 < argc) {
            if (!ParsePositive(argv[++i], scale)) {
                std::fprintf(stderr, "tintaglow-resgen: --scale wants a whole number from 1 to 64\n");
                return 2;
            }
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--jobs" && i + 1 < argc) {
            if (!ParsePositive(argv[++i], jobs)) {
                std::fprintf(stderr, "tintaglow-resgen: --jobs wants a whole number from 1 to 64\n");
                return 2;
            }
        } else {
            Usage();
            return 2;
        }
    }
    // Exit code 2 stands for a wrong command line and 1 for a run that failed.
    if (out.empty()) {
        Usage();
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // std::clock counts the CPU time of the whole process, all threads together, so it can exceed
    // the elapsed time measured beside it.
    const std::clock_t cpu = std::clock();
    const bool ok = Generate(out, scale, jobs, only);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSecs = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("tintaglow-resgen: %s in %.1f s (%.1f s CPU on %d threads)\n",
                ok ? "resources written" : "FAILED", secs, cpuSecs, jobs);
    return ok ? 0 : 1;
}
