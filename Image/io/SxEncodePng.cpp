// SPDX-License-Identifier: GPL-3.0-or-later
// PNG, written here chunk by chunk, into memory, then replaced on disk in one
// step (or handed over as bytes).
//
// The pixel data is one zlib stream, made of pieces compressed at once on the
// thread pool (SxDeflatePieces.h): each piece is raw deflate ending on a
// byte boundary, the zlib header goes before the first and the checksum,
// combined from the pieces' own, after the last. Row filtering needs only the
// row above, which every piece can read from the picture. Each row takes the
// filter whose output has the least sum of absolute values (libpng's choice),
// the one that gave the smallest files with Huffman coding (bench/PERFORMANCE.md).
// A picture whose every pixel is opaque is written as RGB: the same pixels
// decode from a quarter fewer bytes.
#include "SxImageEncode.h"

#include "SxDeflatePieces.h"
#include "SxEncodeCommit.h"
#include "SxSrgbProfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <zlib.h>

namespace sx {

namespace {

enum FilterType : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// The filter's choice measure: the filtered bytes read as signed, summed by
// absolute value.
uint64_t filterCost(const uint8_t* p, size_t n) {
    uint64_t total = 0;
    for (size_t start = 0; start < n; start += 1 << 16) {
        const size_t end = std::min(n, start + (size_t(1) << 16));
        uint32_t sum = 0;
        for (size_t i = start; i < end; ++i)
            sum += std::min<uint8_t>(p[i], uint8_t(-p[i]));
        total += sum;
    }
    return total;
}

// cur filtered with type into out; prev is the row above (zeros above the
// first row). Bytes before the first pixel count as 0.
void filterRow(FilterType type, const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp, uint8_t* out) {
    const size_t head = std::min(bpp, n);
    switch (type) {
    case kNone:
        std::memcpy(out, cur, n);
        break;
    case kSub:
        std::memcpy(out, cur, head);
        for (size_t i = head; i < n; ++i)
            out[i] = uint8_t(cur[i] - cur[i - bpp]);
        break;
    case kUp:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(cur[i] - prev[i]);
        break;
    case kAverage:
        for (size_t i = 0; i < head; ++i)
            out[i] = uint8_t(cur[i] - (prev[i] >> 1));
        for (size_t i = head; i < n; ++i)
            out[i] = uint8_t(cur[i] - ((cur[i - bpp] + prev[i]) >> 1));
        break;
    case kPaeth:
        for (size_t i = 0; i < head; ++i)
            out[i] = uint8_t(cur[i] - prev[i]); // a = c = 0: the predictor is b
        for (size_t i = head; i < n; ++i) {
            const int16_t a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
            const int16_t pa = int16_t(std::abs(b - c)), pb = int16_t(std::abs(a - c)),
                          pc = int16_t(std::abs(a + b - 2 * c));
            const int16_t predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            out[i] = uint8_t(cur[i] - predictor);
        }
        break;
    }
}

// One row's filter byte and filtered bytes into out (n + 1 bytes); scratch
// holds n bytes.
void filterBest(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp, uint8_t* scratch, uint8_t* out) {
    uint8_t* best = out + 1;
    uint8_t* trial = scratch;
    filterRow(kNone, cur, prev, n, bpp, best);
    FilterType bestType = kNone;
    uint64_t bestCost = filterCost(best, n);
    for (FilterType type : {kSub, kUp, kAverage, kPaeth}) {
        filterRow(type, cur, prev, n, bpp, trial);
        const uint64_t cost = filterCost(trial, n);
        if (cost < bestCost) {
            bestCost = cost;
            bestType = type;
            std::swap(best, trial); // the old best's buffer takes the next trial
        }
    }
    out[0] = bestType;
    if (best != out + 1)
        std::memcpy(out + 1, best, n);
}

struct Piece {
    uLong adler = 0;
    uLong crc = 0;
    size_t rawSize = 0;
};

void put32(std::string& out, uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void appendChunk(std::string& out, const char* type, const void* data, size_t n) {
    put32(out, uint32_t(n));
    out.append(type, 4);
    out.append(static_cast<const char*>(data), n);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, static_cast<const Bytef*>(data), n);
    put32(out, uint32_t(crc));
}

// The whole file's bytes into *file. "" or the reason it failed.
std::string encode(const ImageRgbaBytes* img, std::string* file, const EncodeProgress& progress) {
    const int width = img->width, height = img->height;
    const size_t channels = ImageIsOpaque(img) ? 3 : 4;
    const size_t rowBytes = size_t(width) * channels;
    const int pieceRows = PieceRows(rowBytes + 1);
    const int count = (height + pieceRows - 1) / pieceRows;
    std::vector<Piece> pieces(static_cast<size_t>(count));

    file->clear();
    // Room for a photograph's usual ratio (a grainy render compresses to a
    // third); pages not written are never touched.
    file->reserve(size_t(height) * (rowBytes + 1) / 2 + 4096 + SrgbIccProfile().size());
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    file->append(kSignature, 8);
    uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    header[8] = 8;                     // bits per sample
    header[9] = channels == 4 ? 6 : 2; // colour type: RGB with or without alpha
    appendChunk(*file, "IHDR", header, sizeof header);
    const std::string& icc = SrgbIccProfile();
    if (!icc.empty()) {
        uLongf packedSize = compressBound(uLong(icc.size()));
        std::vector<uint8_t> iccp(6 + packedSize);
        std::memcpy(iccp.data(), "sRGB\0\0", 6); // name, its terminator, compression method 0
        if (compress2(iccp.data() + 6, &packedSize, reinterpret_cast<const Bytef*>(icc.data()), uLong(icc.size()),
                      9) != Z_OK)
            return "zlib failed";
        appendChunk(*file, "iCCP", iccp.data(), 6 + packedSize);
    }

    // One IDAT chunk per piece; the first also holds the zlib header (a
    // 32 KiB window, FCHECK making it a multiple of 31), the last the checksum.
    static const uint8_t kZlibHeader[2] = {0x78, 0x01};
    auto appendPiece = [&](int index, const uint8_t* data, size_t size, const uint8_t* trailer) {
        const bool isFirst = index == 0;
        put32(*file, uint32_t(size + (isFirst ? 2 : 0) + (trailer ? 4 : 0)));
        file->append("IDAT", 4);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
        if (isFirst) {
            file->append(reinterpret_cast<const char*>(kZlibHeader), 2);
            crc = crc32(crc, kZlibHeader, 2);
        }
        file->append(reinterpret_cast<const char*>(data), size);
        crc = crc32_combine(crc, pieces[size_t(index)].crc, z_off_t(size));
        if (trailer) {
            file->append(reinterpret_cast<const char*>(trailer), 4);
            crc = crc32(crc, trailer, 4);
        }
        put32(*file, uint32_t(crc));
    };

    const std::string failure = MakePieces(
        count,
        [&](int index, PieceScratch& scratch, std::string* reason) {
            const int first = index * pieceRows, end = std::min(height, first + pieceRows);
            // Two packed rows (the one above and this one), then the trial filter's row.
            scratch.rows.resize(3 * rowBytes);
            scratch.filtered.resize(size_t(end - first) * (rowBytes + 1));
            uint8_t* prev = scratch.rows.data();
            uint8_t* cur = prev + rowBytes;
            uint8_t* trial = cur + rowBytes;
            if (first > 0)
                PackRow(ImageRow(img, first - 1), width, int(channels), prev);
            else
                std::memset(prev, 0, rowBytes);
            for (int y = first; y < end; ++y) {
                PackRow(ImageRow(img, y), width, int(channels), cur);
                filterBest(cur, prev, rowBytes, channels, trial,
                           scratch.filtered.data() + size_t(y - first) * (rowBytes + 1));
                std::swap(prev, cur);
            }
            const size_t rawSize = size_t(end - first) * (rowBytes + 1);
            Piece& piece = pieces[size_t(index)];
            piece.rawSize = rawSize;
            piece.adler = adler32_z(1, scratch.filtered.data(), rawSize);
            const size_t n = DeflatePiece(scratch.filtered.data(), rawSize,
                                          index + 1 == count ? DeflateFrame::RawLast : DeflateFrame::RawContinued,
                                          &scratch.deflated);
            if (n == 0)
                *reason = "zlib failed";
            else
                piece.crc = crc32_z(0, scratch.deflated.data(), n);
            return n;
        },
        [&](int index, const uint8_t* data, size_t size, std::string*) {
            if (index + 1 < count) {
                appendPiece(index, data, size, nullptr);
                return true;
            }
            // Every piece is made by now: the checksum of them all ends the last.
            uLong adler = 1;
            for (const Piece& piece : pieces)
                adler = adler32_combine(adler, piece.adler, z_off_t(piece.rawSize));
            const uint8_t trailer[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                                        uint8_t(adler)};
            appendPiece(index, data, size, trailer);
            return true;
        },
        progress);
    if (!failure.empty())
        return failure;
    appendChunk(*file, "IEND", "", 0);
    return "";
}

// The file's bytes to a path (replaced in one step, with the photograph's
// information added) or into *bytes (a pipe: pixels only).
bool writePng(const ImageRgbaBytes* img, const std::string* path, std::string* bytes, std::string* reason,
              const EncodeProgress& progress, const PhotoMetadata* metadata) {
    if (!img || img->width <= 0 || img->height <= 0) {
        if (reason)
            *reason = "image has no pixels";
        return false;
    }
    std::string file;
    std::string failure;
    try {
        failure = encode(img, path ? &file : bytes, progress);
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    }
    // The last chance to stop: nothing is handed on.
    if (failure.empty() && progress && !progress(1.0))
        failure = "cancelled";
    if (!failure.empty()) {
        if (bytes)
            bytes->clear();
        if (reason)
            *reason = failure == "cancelled" ? failure : "PNG encoder failed: " + failure;
        return false;
    }
    if (!path)
        return true;
    return CommitEncodedFile(*path, file.data(), file.size(), metadata, img->width, img->height, reason);
}

} // namespace

bool WritePNG(const ImageRgbaBytes* img, const std::string& path, std::string* reason,
              const EncodeProgress& progress, const PhotoMetadata* metadata) {
    return writePng(img, &path, nullptr, reason, progress, metadata);
}

bool EncodePNG(const ImageRgbaBytes* img, std::string* out, std::string* reason, const EncodeProgress& progress) {
    out->clear();
    return writePng(img, nullptr, out, reason, progress, nullptr);
}

} // namespace sx
