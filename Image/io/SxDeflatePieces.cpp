// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxDeflatePieces.h"

#include "SxParallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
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

namespace {

// Huffman coding alone, written here: zlib's Huffman-only strategy still runs
// every byte through its match bookkeeping, which costs four times the
// coding itself.

// Bytes of input per dynamic block. Each block sends its code lengths as they
// are (about 130 bytes); on 24 MP renders 128 KiB blocks made files 0.6 %
// smaller than 16 KiB ones and within 0.03 % of one block per piece.
constexpr size_t kBlockBytes = 128 * 1024;

// The 8 bytes of v at p, least significant first.
inline void store64(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// Little-endian bit output into a buffer made large enough beforehand, with
// 8 bytes to spare: whole bytes go out 8 at a time.
struct BitWriter {
    uint8_t* out;
    uint64_t bits = 0;
    int count = 0; // at most 7 between calls

    // Adds n bits; at most 56 bits are added between two flushes.
    void add(uint32_t value, int n) {
        bits |= uint64_t(value) << count;
        count += n;
    }
    void flush() {
        store64(out, bits);
        out += count >> 3;
        bits >>= count & ~7;
        count &= 7;
    }
    void put(uint32_t value, int n) {
        add(value, n);
        flush();
    }
    // Pads with zero bits to the next byte boundary.
    void align() {
        if (count > 0)
            put(0, 8 - count);
    }
};

// Lengths (at most maxBits) of a Huffman code for freq[0, n), 0 for the
// symbols that do not occur. The code is always complete, as inflaters
// require: a lone symbol is given a partner. Too deep a tree is built again
// from counts halved, which flattens it.
void codeLengths(const uint32_t* freq, int n, int maxBits, uint8_t* lengths) {
    uint32_t f[288];
    std::copy(freq, freq + n, f);
    for (;;) {
        std::fill(lengths, lengths + n, uint8_t(0));
        int leaves[288];
        int used = 0;
        for (int i = 0; i < n; ++i)
            if (f[i])
                leaves[used++] = i;
        if (used < 2) {
            const int only = used ? leaves[0] : 0;
            lengths[only] = 1;
            lengths[only == 0 ? 1 : 0] = 1;
            return;
        }
        std::sort(leaves, leaves + used, [&](int a, int b) { return f[a] != f[b] ? f[a] < f[b] : a < b; });
        // Nodes 0 .. used-1 are the leaves in order of weight, the rest are
        // made in order of weight too: two queues give the lightest pair.
        uint64_t weight[2 * 288];
        int parent[2 * 288];
        for (int i = 0; i < used; ++i)
            weight[i] = f[leaves[i]];
        int nextLeaf = 0, nextNode = used, made = used;
        auto lightest = [&]() {
            if (nextLeaf < used && (nextNode >= made || weight[nextLeaf] <= weight[nextNode]))
                return nextLeaf++;
            return nextNode++;
        };
        while (made < 2 * used - 1) {
            const int a = lightest(), b = lightest();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = made;
            ++made;
        }
        int depth[2 * 288];
        depth[made - 1] = 0;
        int deepest = 0;
        for (int i = made - 2; i >= 0; --i) {
            depth[i] = depth[parent[i]] + 1;
            deepest = std::max(deepest, depth[i]);
        }
        if (deepest <= maxBits) {
            for (int i = 0; i < used; ++i)
                lengths[leaves[i]] = uint8_t(depth[i]);
            return;
        }
        for (int i = 0; i < n; ++i)
            f[i] = f[i] ? (f[i] + 1) / 2 : 0;
    }
}

// Canonical codes for the lengths, bit-reversed for the LSB-first stream.
void canonicalCodes(const uint8_t* lengths, int n, uint16_t* codes) {
    int count[16] = {};
    for (int i = 0; i < n; ++i)
        ++count[lengths[i]];
    count[0] = 0;
    int next[16] = {};
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    for (int i = 0; i < n; ++i) {
        const int len = lengths[i];
        if (!len)
            continue;
        uint32_t code = uint32_t(next[len]++), reversed = 0;
        for (int b = 0; b < len; ++b)
            reversed |= ((code >> b) & 1u) << (len - 1 - b);
        codes[i] = uint16_t(reversed);
    }
}

// One dynamic block of literals: 257 literal/length codes (the bytes and the
// end of block) and two distance codes of one bit, which no data uses (a
// complete code, which every inflater takes), their lengths sent as they are.
void huffmanBlock(const uint8_t* in, size_t size, bool last, BitWriter& w) {
    uint32_t freq[257] = {};
    {
        uint32_t partial[4][256] = {};
        size_t i = 0;
        for (; i + 4 <= size; i += 4) {
            ++partial[0][in[i]];
            ++partial[1][in[i + 1]];
            ++partial[2][in[i + 2]];
            ++partial[3][in[i + 3]];
        }
        for (; i < size; ++i)
            ++partial[0][in[i]];
        for (int k = 0; k < 256; ++k)
            freq[k] = partial[0][k] + partial[1][k] + partial[2][k] + partial[3][k];
        freq[256] = 1;
    }
    uint8_t lengths[257 + 2];
    codeLengths(freq, 257, 15, lengths);
    lengths[257] = lengths[258] = 1;
    uint16_t codes[257] = {};
    canonicalCodes(lengths, 257, codes);

    // The code-length code, sent in this order (RFC 1951, 3.2.7).
    static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint32_t clFreq[19] = {};
    for (uint8_t len : lengths)
        ++clFreq[len];
    uint8_t clLengths[19];
    codeLengths(clFreq, 19, 7, clLengths);
    uint16_t clCodes[19] = {};
    canonicalCodes(clLengths, 19, clCodes);
    int clCount = 19;
    while (clCount > 4 && clLengths[kOrder[clCount - 1]] == 0)
        --clCount;

    w.put(last ? 1 : 0, 1);
    w.put(2, 2);  // dynamic Huffman codes
    w.put(0, 5);  // 257 literal/length codes
    w.put(1, 5);  // 2 distance codes
    w.put(uint32_t(clCount - 4), 4);
    for (int i = 0; i < clCount; ++i)
        w.put(clLengths[kOrder[i]], 3);
    for (uint8_t len : lengths)
        w.put(clCodes[len], clLengths[len]);

    uint32_t table[256];
    for (int k = 0; k < 256; ++k)
        table[k] = uint32_t(codes[k]) | uint32_t(lengths[k]) << 16;
    // The writer's state in locals: stores through out may alias its fields.
    uint8_t* out = w.out;
    uint64_t bits = w.bits;
    int count = w.count;
    size_t i = 0;
    for (; i + 3 <= size; i += 3) { // three codes of at most 15 bits per flush
        const uint32_t a = table[in[i]], b = table[in[i + 1]], c = table[in[i + 2]];
        bits |= uint64_t(a & 0xffff) << count;
        count += int(a >> 16);
        bits |= uint64_t(b & 0xffff) << count;
        count += int(b >> 16);
        bits |= uint64_t(c & 0xffff) << count;
        count += int(c >> 16);
        store64(out, bits);
        out += count >> 3;
        bits >>= count & ~7;
        count &= 7;
    }
    w.out = out;
    w.bits = bits;
    w.count = count;
    for (; i < size; ++i)
        w.put(table[in[i]] & 0xffff, int(table[in[i]] >> 16));
    w.put(codes[256], lengths[256]);
}

size_t huffmanPiece(const uint8_t* in, size_t size, DeflateFrame frame, std::vector<uint8_t>* buffer) {
    // Worst case: every byte a 15-bit code, plus each block's header (at most
    // 19 * 3 + 259 * 7 bits) and the frame.
    const size_t blocks = std::max<size_t>(1, (size + kBlockBytes - 1) / kBlockBytes);
    const size_t bound = size / 8 * 15 + 16 + blocks * 256 + 64 + 8;
    if (buffer->size() < bound)
        buffer->resize(bound);
    BitWriter w{buffer->data()};
    if (frame == DeflateFrame::Zlib) {
        w.out[0] = 0x78; // deflate, 32 KiB window
        w.out[1] = 0x01; // no dictionary; FCHECK makes 0x7801 a multiple of 31
        w.out += 2;
    }
    size_t at = 0;
    do {
        const size_t n = std::min(kBlockBytes, size - at);
        huffmanBlock(in + at, n, at + n == size && frame != DeflateFrame::RawContinued, w);
        at += n;
    } while (at < size);
    if (frame == DeflateFrame::RawContinued) {
        // An empty stored block: the next piece starts on a byte boundary.
        w.put(0, 3);
        w.align();
        static const uint8_t kEmptyStored[4] = {0x00, 0x00, 0xff, 0xff};
        std::memcpy(w.out, kEmptyStored, 4);
        w.out += 4;
    } else {
        w.align();
    }
    if (frame == DeflateFrame::Zlib) {
        const uLong sum = adler32_z(1, in, size);
        for (int i = 0; i < 4; ++i)
            *w.out++ = uint8_t(sum >> (24 - 8 * i));
    }
    return size_t(w.out - buffer->data());
}

// zlib's run-length strategy, for pieces that are mostly runs.
size_t runLengthPiece(const uint8_t* in, size_t size, DeflateFrame frame, std::vector<uint8_t>* buffer) {
    z_stream s{};
    const int windowBits = frame == DeflateFrame::Zlib ? 15 : -15;
    if (deflateInit2(&s, 6, Z_DEFLATED, windowBits, 9, Z_RLE) != Z_OK)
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

} // namespace

size_t DeflatePiece(const uint8_t* in, size_t size, DeflateFrame frame, std::vector<uint8_t>* buffer) {
    return mostlyRuns(in, size) ? runLengthPiece(in, size, frame, buffer) : huffmanPiece(in, size, frame, buffer);
}

std::string MakePieces(int count,
                       const std::function<size_t(int piece, PieceScratch& scratch, std::string* reason)>& make,
                       const std::function<bool(int piece, const uint8_t* bytes, size_t size, std::string* reason)>& deliver,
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
    // Made pieces wait here for their turn; delivered buffers go back to the
    // bands, which so reuse memory they already touched.
    const size_t pieces = size_t(std::max(count, 0));
    std::vector<std::vector<uint8_t>> results(pieces);
    std::vector<size_t> sizes(pieces);
    std::vector<std::atomic<bool>> made(pieces);
    std::mutex spareMutex;
    std::vector<std::vector<uint8_t>> spare;
    int delivered = 0; // the calling thread's alone
    auto deliverReady = [&] {
        while (!stop && delivered < count && made[size_t(delivered)].load(std::memory_order_acquire)) {
            std::vector<uint8_t>& bytes = results[size_t(delivered)];
            std::string why;
            try {
                if (!deliver(delivered, bytes.data(), sizes[size_t(delivered)], &why)) {
                    fail(why);
                    return;
                }
                std::lock_guard<std::mutex> lock(spareMutex);
                spare.push_back(std::move(bytes));
            } catch (const std::bad_alloc&) {
                fail("out of memory");
                return;
            }
            ++delivered;
        }
    };
    const std::thread::id caller = std::this_thread::get_id();
    const int bands = std::max(1, std::min(count, ParallelThreadCount()));
    // Asked once before any work: other threads may take every piece.
    if (progress && !progress(0.0))
        return "cancelled";
    try {
        ParallelRows(bands, ParallelMinPixelsPerBand, [&](int, int) {
            const bool onCaller = std::this_thread::get_id() == caller;
            PieceScratch scratch;
            while (!stop) {
                if (onCaller)
                    deliverReady();
                const int piece = next++;
                if (piece >= count || stop)
                    return;
                if (onCaller && progress && !progress(double(done) / count)) {
                    fail("cancelled");
                    return;
                }
                std::string why;
                try {
                    const size_t n = make(piece, scratch, &why);
                    if (n == 0) {
                        fail(why);
                        return;
                    }
                    sizes[size_t(piece)] = n;
                    results[size_t(piece)] = std::move(scratch.deflated);
                    std::lock_guard<std::mutex> lock(spareMutex);
                    scratch.deflated.clear();
                    if (!spare.empty()) {
                        scratch.deflated = std::move(spare.back());
                        spare.pop_back();
                    }
                } catch (const std::bad_alloc&) {
                    fail("out of memory");
                    return;
                } catch (const std::exception& e) {
                    fail(e.what());
                    return;
                }
                made[size_t(piece)].store(true, std::memory_order_release);
                ++done;
            }
        });
        deliverReady();
    } catch (const std::bad_alloc&) {
        fail("out of memory");
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return failure;
}

} // namespace sx
