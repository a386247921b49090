// SPDX-License-Identifier: GPL-3.0-or-later
// PSD (the composited image, its planes read here), GIF (the first frame) and BMP
// through stb_image.
#include "SxRaster.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PSD
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace sx {

namespace {

std::string stbReason() {
    const char* why = stbi_failure_reason();
    if (why && (std::strstr(why, "Corrupt") || std::strstr(why, "corrupt")))
        return std::string("file is truncated or corrupt (") + why + ")";
    if (why && *why)
        return std::string("image cannot be decoded (") + why + ")";
    return "image cannot be decoded";
}

uint32_t le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t le32(const uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}
uint32_t be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t be32(const uint8_t* p) {
    return be16(p) << 16 | be16(p + 2);
}

const char kMissing[] = "file is truncated (its pixel data is missing)";

// The decoder allocates the whole picture from the header's size before it
// reads a pixel, and fills what the file lacks with blank pixels; so the
// least the declared size needs is checked first. Empty when the data can
// be there.

// BMP as stb reads it (uncompressed or bit fields): every row, padded to 4 bytes.
std::string bmpProblem(const uint8_t* data, size_t size) {
    if (size < 26)
        return kMissing;
    const uint32_t offset = le32(data + 10), header = le32(data + 14);
    uint64_t w = 0, h = 0, bits = 0;
    if (header == 12) {
        w = le16(data + 18);
        h = le16(data + 20);
        bits = le16(data + 24);
    } else {
        if (size < 32)
            return kMissing;
        const int32_t sw = int32_t(le32(data + 18)), sh = int32_t(le32(data + 22));
        w = uint64_t(sw < 0 ? -int64_t(sw) : sw);
        h = uint64_t(sh < 0 ? -int64_t(sh) : sh);
        bits = le16(data + 28);
    }
    const uint64_t rowBytes = (w * bits + 31) / 32 * 4;
    if (uint64_t(offset) + rowBytes * h > size)
        return kMissing;
    return {};
}

// The sections before a PSD's pixel data; 0 when the file ends first.
size_t psdDataStart(const uint8_t* data, size_t size) {
    size_t at = 26;
    for (int section = 0; section < 3; ++section) { // colour mode, resources, layers and masks
        if (at + 4 > size)
            return 0;
        const uint64_t length = be32(data + at);
        if (length > size - at - 4)
            return 0;
        at += 4 + size_t(length);
    }
    return at + 2 <= size ? at : 0; // and the compression
}

// PSD: every plane stb reads (up to four) raw, or the row table and at least
// one two-byte packet for each 128 samples of every row under RLE.
std::string psdProblem(const uint8_t* data, size_t size) {
    if (size < 26)
        return kMissing;
    const uint64_t channels = be16(data + 12), h = be32(data + 14), w = be32(data + 18);
    const uint64_t depth = be16(data + 22);
    const size_t start = psdDataStart(data, size);
    if (start == 0)
        return kMissing;
    const uint64_t planes = channels < 4 ? channels : 4;
    const uint64_t available = size - start - 2;
    uint64_t needed = 0;
    if (be16(data + start) == 0) {
        needed = planes * w * h * (depth / 8);
    } else {
        // The row table gives each row's length: the rows stb reads must all be there.
        const uint64_t table = channels * h * 2;
        if (table > available)
            return kMissing;
        needed = table;
        const uint8_t* lengths = data + start + 2;
        for (uint64_t row = 0; row < planes * h; ++row)
            needed += std::max<uint64_t>(be16(lengths + row * 2), 2 * ((w * (depth / 8) + 127) / 128));
    }
    return needed > available ? kMissing : std::string();
}

// GIF: the first frame's compressed data. One LZW code, at least 3 bits,
// gives at most 4096 pixels, so a picture needs at least one byte per
// 10923 pixels of the screen it is drawn on.
std::string gifProblem(const uint8_t* data, size_t size) {
    if (size < 13)
        return kMissing;
    const uint64_t pixels = uint64_t(le16(data + 6)) * le16(data + 8);
    size_t at = 13;
    if (data[10] & 0x80)
        at += size_t(3) << ((data[10] & 7) + 1);
    while (at < size && data[at] == 0x21) { // extensions: label, then sub-blocks
        at += 2;
        while (at < size && data[at] != 0)
            at += size_t(data[at]) + 1;
        ++at;
    }
    if (at >= size || data[at] != 0x2C || at + 10 > size)
        return kMissing;
    const uint8_t flags = data[at + 9];
    at += 10;
    if (flags & 0x80)
        at += size_t(3) << ((flags & 7) + 1);
    ++at; // the LZW minimum code size
    uint64_t bytes = 0;
    while (at < size && data[at] != 0) {
        bytes += data[at];
        at += size_t(data[at]) + 1;
    }
    if (at > size) // the last block is cut short
        bytes -= std::min<uint64_t>(bytes, at - size);
    return bytes * 10923 < pixels ? kMissing : std::string();
}

// PSD's planes are read here rather than by stb, which reads a 16-bit PSD
// under RLE one byte per sample (stripes of high and low bytes) and removes
// the white matte with float-to-byte conversions out of range (undefined).
// Up to four planes (red, green, blue, alpha), each the high byte of its
// samples, one after another; psdProblem has checked the data is there.
std::string readPsdPlanes(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    const uint32_t channels = be16(data + 12), h = be32(data + 14), w = be32(data + 18);
    const size_t bytesPerSample = be16(data + 22) / 8;
    const size_t start = psdDataStart(data, size);
    const uint32_t planes = channels < 4 ? channels : 4;
    const size_t rowBytes = size_t(w) * bytesPerSample;
    out->resize(size_t(planes) * w * h);
    if (be16(data + start) == 0) {
        const uint8_t* src = data + start + 2;
        for (size_t i = 0; i < out->size(); ++i)
            (*out)[i] = src[i * bytesPerSample]; // big-endian: the high byte first
        return {};
    }
    std::vector<uint8_t> row(rowBytes);
    size_t at = start + 2 + size_t(channels) * h * 2; // past the row table
    for (uint32_t c = 0; c < planes; ++c)
        for (uint32_t y = 0; y < h; ++y) {
            size_t filled = 0;
            while (filled < rowBytes) { // PackBits, one row at a time
                if (at >= size)
                    return kMissing;
                const int n = int8_t(data[at++]);
                if (n >= 0) {
                    const size_t count = size_t(n) + 1;
                    if (count > rowBytes - filled || count > size - at)
                        return "file is corrupt (bad RLE data)";
                    std::memcpy(row.data() + filled, data + at, count);
                    at += count;
                    filled += count;
                } else if (n != -128) {
                    const size_t count = size_t(1 - n);
                    if (count > rowBytes - filled || at >= size)
                        return "file is corrupt (bad RLE data)";
                    std::memset(row.data() + filled, data[at++], count);
                    filled += count;
                }
            }
            uint8_t* dst = out->data() + (size_t(c) * h + y) * w;
            for (uint32_t x = 0; x < w; ++x)
                dst[x] = row[x * bytesPerSample];
        }
    return {};
}

// The composited picture from its planes. A PSD with an alpha plane stores
// colours matted onto white; the matte is removed as stb does, in float,
// truncating, and clamped to 0..255 where the stored colour is lighter than
// the matte allows.
std::string decodePsd(const uint8_t* data, size_t size, int w, int h, Raster& raster) {
    std::vector<uint8_t> planes;
    if (std::string problem = readPsdPlanes(data, size, &planes); !problem.empty())
        return problem;
    const uint32_t channels = be16(data + 12);
    const size_t count = size_t(w) * size_t(h);
    const auto plane = [&](uint32_t c) { return c < channels ? planes.data() + c * count : nullptr; };
    const uint8_t *r = plane(0), *g = plane(1), *b = plane(2), *a = plane(3);
    RasterAllocate(raster, w, h, RasterModel::RGB, true);
    uint8_t* p = raster.row(0);
    for (size_t i = 0; i < count; ++i, p += 4) {
        p[0] = r ? r[i] : 0;
        p[1] = g ? g[i] : 0;
        p[2] = b ? b[i] : 0;
        p[3] = a ? a[i] : 255;
        if (a && p[3] != 0 && p[3] != 255) {
            const float alpha = float(p[3]) / 255.0f;
            const float ra = 1.0f / alpha;
            const float invA = 255.0f * (1 - ra);
            for (int k = 0; k < 3; ++k) {
                const float v = float(p[k]) * ra + invA;
                p[k] = v <= 0.0f ? 0 : v >= 255.0f ? 255 : uint8_t(v);
            }
        }
        raster.fileHasAlpha = raster.fileHasAlpha || p[3] != 255;
    }
    return {};
}

} // namespace

bool DecodeStb(const uint8_t* data, size_t size, Raster& raster) {
    if (size > size_t(INT_MAX)) {
        raster.reason = "file is too large";
        return false;
    }
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp)) {
        raster.reason = stbReason();
        return false;
    }
    if (!RasterCheckSize(uint64_t(w), uint64_t(h), raster))
        return false;
    const bool psd = size >= 4 && std::memcmp(data, "8BPS", 4) == 0;
    std::string problem = psd                               ? psdProblem(data, size)
                          : size >= 2 && data[0] == 'B'     ? bmpProblem(data, size)
                                                            : gifProblem(data, size);
    if (problem.empty() && psd)
        problem = decodePsd(data, size, w, h, raster);
    if (!problem.empty()) {
        raster.reason = problem;
        return false;
    }
    if (psd)
        return true;
    int gotW = 0, gotH = 0, gotComp = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &gotW, &gotH, &gotComp, 4);
    if (!pixels) {
        raster.reason = stbReason();
        return false;
    }
    struct Free {
        stbi_uc* p;
        ~Free() { stbi_image_free(p); }
    } freePixels{pixels};
    if (gotW != w || gotH != h) {
        raster.reason = "image cannot be decoded (inconsistent size)";
        return false;
    }
    RasterAllocate(raster, w, h, RasterModel::RGB, true);
    std::memcpy(raster.row(0), pixels, raster.rowBytes() * size_t(h));
    // stb reports four channels for every GIF and PSD; what counts is whether
    // any pixel is actually transparent.
    const uint8_t* p = raster.row(0);
    const size_t count = size_t(w) * size_t(h);
    for (size_t i = 0; i < count && !raster.fileHasAlpha; ++i)
        raster.fileHasAlpha = p[i * 4 + 3] != 255;
    return true;
}

} // namespace sx
