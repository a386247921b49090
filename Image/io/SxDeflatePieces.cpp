// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxDeflatePieces.h"

#include "SxParallel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <zlib.h>

namespace sx {

namespace {

// Whether run-length matches beat Huffman coding alone: at least a quarter
// of the piece lies in aligned 8-byte blocks of one value (a cheap measure of
// its long runs). On 24 MP renders of a noisy and of a smooth photograph the
// choice per piece gave files within 0.2 % of the better of the two codings
// for every piece (bench/PERFORMANCE.md).
bool mostlyRuns(const uint8_t* in, size_t size) {
    size_t uniform = 0;
    const size_t blocks = size / 8;
    for (size_t i = 0; i < blocks; ++i) {
        uint64_t w;
        std::memcpy(&w, in + 8 * i, 8);
        uniform += w == (w & 0xff) * 0x0101010101010101ull;
    }
    return uniform * 8 * 4 >= size;
}

} // namespace

bool ImageIsOpaque(const ImageRgbaBytes* img) {
    for (int y = 0; y < img->height; ++y) {
        const RgbaBytes* row = ImageRow(img, y);
        uint8_t all = 255;
        for (int x = 0; x < img->width; ++x)
            all &= row[x].alpha;
        if (all != 255)
            return false;
    }
    return true;
}

void PackRow(const RgbaBytes* src, int width, int channels, uint8_t* dst) {
    if (channels == 4) {
        for (int x = 0; x < width; ++x, dst += 4) {
            dst[0] = src[x].red;
            dst[1] = src[x].green;
            dst[2] = src[x].blue;
            dst[3] = src[x].alpha;
        }
    } else {
        for (int x = 0; x < width; ++x, dst += 3) {
            dst[0] = src[x].red;
            dst[1] = src[x].green;
            dst[2] = src[x].blue;
        }
    }
}

int PieceRows(size_t rowBytes) {
    constexpr size_t kPieceBytes = 384 * 1024;
    return int(std::clamp<size_t>(kPieceBytes / std::max<size_t>(rowBytes, 1), 1, 1 << 16));
}

size_t DeflatePiece(const uint8_t* in, size_t size, DeflateFrame frame, std::vector<uint8_t>* buffer) {
    z_stream s{};
    const int windowBits = frame == DeflateFrame::Zlib ? 15 : -15;
    const int strategy = mostlyRuns(in, size) ? Z_RLE : Z_HUFFMAN_ONLY;
    // memLevel 9: Huffman blocks of 32 Ki symbols, a little smaller than 16 Ki.
    if (deflateInit2(&s, 6, Z_DEFLATED, windowBits, 9, strategy) != Z_OK)
        return 0;
    size_t produced = 0;
    try {
        const size_t bound = deflateBound(&s, uLong(size)) + 16;
        if (buffer->size() < bound)
            buffer->resize(bound);
        const int flush = frame == DeflateFrame::RawContinued ? Z_SYNC_FLUSH : Z_FINISH;
        size_t consumed = 0;
        for (;;) {
            if (s.avail_in == 0 && consumed < size) {
                s.next_in = const_cast<Bytef*>(in + consumed);
                s.avail_in = uInt(std::min<size_t>(size - consumed, 1u << 30));
                consumed += s.avail_in;
            }
            if (produced == buffer->size())
                buffer->resize(buffer->size() * 2);
            s.next_out = buffer->data() + produced;
            s.avail_out = uInt(std::min<size_t>(buffer->size() - produced, 1u << 30));
            const uInt room = s.avail_out;
            const int rc = deflate(&s, consumed < size ? Z_NO_FLUSH : flush);
            produced += room - s.avail_out;
            if (rc == Z_STREAM_END)
                break;
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                produced = 0;
                break;
            }
            // A sync flush is complete once it leaves output room unused.
            if (consumed == size && s.avail_in == 0 && flush == Z_SYNC_FLUSH && s.avail_out != 0)
                break;
        }
    } catch (...) {
        deflateEnd(&s);
        throw;
    }
    deflateEnd(&s);
    return produced;
}

std::string MakePieces(int count,
                       const std::function<bool(int piece, PieceScratch& scratch, std::string* reason)>& make,
                       const EncodeProgress& progress) {
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> stop{false};
    std::mutex failureMutex;
    std::string failure;
    auto fail = [&](const std::string& why) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (failure.empty())
            failure = why.empty() ? std::string("encoder failed") : why;
        stop = true;
    };
    const std::thread::id caller = std::this_thread::get_id();
    const int bands = std::max(1, std::min(count, ParallelThreadCount()));
    try {
        ParallelRows(bands, ParallelMinPixelsPerBand, [&](int, int) {
            // Progress is asked on the writer's thread only.
            const bool tells = progress && std::this_thread::get_id() == caller;
            PieceScratch scratch;
            while (!stop) {
                if (tells && !progress(double(done) / count)) {
                    fail("cancelled");
                    return;
                }
                const int piece = next++;
                if (piece >= count)
                    return;
                std::string why;
                try {
                    if (!make(piece, scratch, &why)) {
                        fail(why);
                        return;
                    }
                } catch (const std::bad_alloc&) {
                    fail("out of memory");
                    return;
                } catch (const std::exception& e) {
                    fail(e.what());
                    return;
                }
                ++done;
            }
        });
    } catch (const std::bad_alloc&) {
        fail("out of memory");
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return failure;
}

} // namespace sx
