// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and awkward files through the decoder, each with the outcome it
// must have: decoded correctly, or refused with a reason and an empty buffer,
// before anything of the declared size is allocated. Every file is made here,
// with the codec libraries or by its published layout, so nothing large is
// committed and a clean machine can run the table.
#include "SxFiles.h"
#include "SxImageDecode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- Makers

void appendLe16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void appendLe32(std::string& s, uint32_t v) {
    appendLe16(s, v & 0xFFFF);
    appendLe16(s, v >> 16);
}
void appendBe32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
}

// PNG through libpng. sample(x, y, channel) gives each sample (0..65535 at
// 16 bits).
std::string makePng(int w, int h, int bitDepth, int colorType, int channels,
                    const std::function<unsigned(int, int, int)>& sample) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int bytes = bitDepth / 8;
    std::vector<png_byte> row(size_t(w) * channels * bytes);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sample(x, y, c);
                png_byte* at = &row[(size_t(x) * channels + c) * bytes];
                if (bytes == 2) {
                    at[0] = png_byte(v >> 8);
                    at[1] = png_byte(v & 0xFF);
                } else {
                    at[0] = png_byte(v);
                }
            }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string makeRgbPng(int w, int h) {
    return makePng(w, h, 8, PNG_COLOR_TYPE_RGB, 3,
                   [](int x, int y, int c) { return unsigned(c == 0 ? x : y) & 0xFF; });
}

uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG header: signature and an IHDR of the given size (RGB, 8 bits).
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string ihdr = "IHDR";
    appendBe32(ihdr, w);
    appendBe32(ihdr, h);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    std::string out("\x89PNG\r\n\x1A\n", 8);
    appendBe32(out, 13);
    out += ihdr;
    appendBe32(out, crc32Of(ihdr));
    // An empty IDAT: the header is complete, the pixels missing.
    appendBe32(out, 0);
    out += "IDAT";
    appendBe32(out, crc32Of("IDAT"));
    return out;
}

// Baseline RGB JPEG through libjpeg, every pixel the same colour.
std::string makeJpeg(int w, int h, JSAMPLE r, JSAMPLE g, JSAMPLE b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// A real 8 x 8 JPEG whose frame header declares another size.
std::string jpegDeclaring(uint16_t w, uint16_t h) {
    std::string jpeg = makeJpeg(8, 8, 10, 20, 30);
    const size_t sof = jpeg.find("\xFF\xC0", 2);
    if (sof == std::string::npos)
        return {};
    // FFC0, length(2), precision(1), height(2), width(2).
    jpeg[sof + 5] = char(h >> 8);
    jpeg[sof + 6] = char(h & 0xFF);
    jpeg[sof + 7] = char(w >> 8);
    jpeg[sof + 8] = char(w & 0xFF);
    return jpeg;
}

// The JPEG with its scan data removed: headers, then the end marker.
std::string jpegWithoutScan(int w, int h) {
    std::string jpeg = makeJpeg(w, h, 200, 100, 50);
    const size_t sos = jpeg.find("\xFF\xDA", 2);
    if (sos == std::string::npos)
        return {};
    const size_t length = size_t(uint8_t(jpeg[sos + 2])) << 8 | uint8_t(jpeg[sos + 3]);
    return jpeg.substr(0, sos + 2 + length) + "\xFF\xD9";
}

void appendBe16(std::string& s, uint32_t v) {
    s += char(v >> 8);
    s += char(v & 0xFF);
}

// An RGB PSD by its published layout: header, three empty sections, the
// compression (0 raw, 1 RLE), then planes.
std::string psdHeader(uint32_t w, uint32_t h, uint16_t depth, uint16_t compression, uint16_t channels = 3) {
    std::string out = "8BPS";
    appendBe16(out, 1);
    out += std::string(6, '\0');
    appendBe16(out, channels);
    appendBe32(out, h);
    appendBe32(out, w);
    appendBe16(out, depth);
    appendBe16(out, 3); // RGB
    out += std::string(12, '\0');
    appendBe16(out, compression);
    return out;
}

// 16-bit RGB under RLE, every pixel (r, g, b): each row one literal packet.
std::string psd16Rle(uint32_t w, uint32_t h, uint16_t r, uint16_t g, uint16_t b) {
    std::string out = psdHeader(w, h, 16, 1);
    const uint32_t rowBytes = w * 2;
    for (uint32_t i = 0; i < 3 * h; ++i)
        appendBe16(out, rowBytes + 1);
    for (const uint16_t v : {r, g, b})
        for (uint32_t y = 0; y < h; ++y) {
            out += char(rowBytes - 1);
            for (uint32_t x = 0; x < w; ++x)
                appendBe16(out, v);
        }
    return out;
}

// A 24-bit BMP header declaring w x h, and no pixels.
std::string bmpHeader(uint32_t w, uint32_t h) {
    std::string out = "BM";
    appendLe32(out, 54); // file size as declared
    appendLe32(out, 0);
    appendLe32(out, 54); // pixel data offset
    appendLe32(out, 40);
    appendLe32(out, w);
    appendLe32(out, h);
    appendLe16(out, 1);
    appendLe16(out, 24);
    out += std::string(24, '\0');
    return out;
}

// A GIF screen of w x h whose one frame of the same size holds a few bytes.
std::string gifDeclaring(uint16_t w, uint16_t h) {
    std::string out = "GIF89a";
    appendLe16(out, w);
    appendLe16(out, h);
    out += std::string("\x00\x00\x00", 3);
    out += '\x2C';
    appendLe16(out, 0);
    appendLe16(out, 0);
    appendLe16(out, w);
    appendLe16(out, h);
    out += std::string("\x00\x02\x02\x4C\x01\x00\x3B", 7);
    return out;
}

// Classic little-endian TIFF by its published layout: one directory at
// offset 8, entries sorted by tag, then the pixel data it points to.
struct TiffEntry {
    uint16_t tag;
    uint16_t type; // 3 SHORT, 4 LONG
    uint32_t count;
    uint32_t value; // a single SHORT or LONG, or an offset
};
constexpr uint32_t kDataOffset = 0xFFFFFFFF; // replaced by the pixel data's offset

std::string makeTiff(std::vector<TiffEntry> entries, const std::string& data, uint32_t directoryOffset = 8) {
    std::string out = "II";
    appendLe16(out, 42);
    appendLe32(out, directoryOffset);
    const uint32_t dataAt = uint32_t(8 + 2 + entries.size() * 12 + 4);
    appendLe16(out, uint16_t(entries.size()));
    for (const TiffEntry& e : entries) {
        appendLe16(out, e.tag);
        appendLe16(out, e.type);
        appendLe32(out, e.count);
        const uint32_t v = e.value == kDataOffset ? dataAt : e.value;
        if (e.type == 3 && e.count == 1) {
            appendLe16(out, v);
            appendLe16(out, 0);
        } else {
            appendLe32(out, v);
        }
    }
    appendLe32(out, 0);
    return out + data;
}

// Strip TIFF of w x h: bits per sample, samples per pixel, photometric
// (2 RGB, 5 separated/CMYK), uncompressed, one strip holding `data`.
std::string stripTiff(uint32_t w, uint32_t h, uint16_t bits, uint16_t samples, uint16_t photometric,
                      const std::string& data) {
    std::vector<TiffEntry> e = {{256, 4, 1, w},
                                {257, 4, 1, h},
                                // Per-sample values for more than two samples would need an
                                // array; libtiff takes a single value for all of them.
                                {258, 3, 1, bits},
                                {259, 3, 1, 1},
                                {262, 3, 1, photometric},
                                {273, 4, 1, kDataOffset},
                                {277, 3, 1, samples},
                                {278, 4, 1, h},
                                {279, 4, 1, uint32_t(data.size())}};
    return makeTiff(e, data);
}

// Uncompressed RGB TIFF of w x h in one tile of tile x tile pixels.
std::string tiledTiff(uint32_t w, uint32_t h, uint32_t tile, const std::string& data) {
    return makeTiff({{256, 4, 1, w},
                     {257, 4, 1, h},
                     {258, 3, 1, 8},
                     {259, 3, 1, 1},
                     {262, 3, 1, 2},
                     {277, 3, 1, 3},
                     {322, 4, 1, tile},
                     {323, 4, 1, tile},
                     {324, 4, 1, kDataOffset},
                     {325, 4, 1, uint32_t(data.size())}},
                    data);
}

std::string repeat(const std::string& unit, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

// 16-bit samples, little-endian as the file's byte order says.
std::string le16Samples(std::initializer_list<uint16_t> values) {
    std::string out;
    for (const uint16_t v : values)
        appendLe16(out, v);
    return out;
}

std::string randomBytes(size_t n) {
    std::string out(n, '\0');
    uint32_t seed = 2024;
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    out[0] = 0x01; // no format's signature
    return out;
}

// ---- The table

struct HostileCase {
    const char* name;
    std::function<std::string()> make;
    // Refused when empty: then reasonPart must appear in the reason.
    int width = 0, height = 0;
    const char* reasonPart = "";
    // For decoded files: one pixel and its expected value (a, r, g, b).
    int probeX = 0, probeY = 0;
    sx::RgbaBytes probe{};
    int tolerance = 0;
    // Read from a file of this name instead of from memory.
    const char* fileName = nullptr;
    // Pixel limit in force; 0 for the default.
    uint64_t pixelLimit = 0;
};

HostileCase refused(const char* name, std::function<std::string()> make, const char* reasonPart) {
    HostileCase c;
    c.name = name;
    c.make = std::move(make);
    c.reasonPart = reasonPart;
    return c;
}

HostileCase decoded(const char* name, std::function<std::string()> make, int w, int h, int x, int y,
                    sx::RgbaBytes probe, int tolerance = 0) {
    HostileCase c;
    c.name = name;
    c.make = std::move(make);
    c.width = w;
    c.height = h;
    c.probeX = x;
    c.probeY = y;
    c.probe = probe;
    c.tolerance = tolerance;
    return c;
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> cases = {
        refused(
            "ZeroBytes", [] { return std::string(); }, "file is empty"),
        refused(
            "RandomBytes", [] { return randomBytes(4096); }, "not a supported image format"),
        refused(
            "TruncatedPng",
            [] {
                const std::string p = makeRgbPng(64, 64);
                return p.substr(0, p.size() / 2);
            },
            "file is truncated"),
        refused(
            "TruncatedJpeg",
            [] {
                const std::string j = makeJpeg(64, 64, 200, 100, 50);
                return j.substr(0, j.size() / 2);
            },
            "file is truncated"),
        // Headers whose pixel data is missing or cut short: refused, never
        // decoded into blank pixels (and, for the tiny files declaring a
        // large picture, before the picture is allocated).
        refused(
            "JpegWithoutScanData", [] { return jpegWithoutScan(64, 64); }, "file is truncated"),
        refused(
            "JpegDeclaringMoreThanItsData", [] { return jpegDeclaring(2000, 2000); },
            "pixel data is missing"),
        refused(
            "BmpHeaderOnly", [] { return bmpHeader(2000, 2000); }, "pixel data is missing"),
        refused(
            "PsdHeaderOnly", [] { return psdHeader(2000, 2000, 8, 0); }, "pixel data is missing"),
        refused(
            "PsdCutInHalf",
            [] {
                const std::string psd = psdHeader(16, 16, 8, 0) + std::string(16 * 16 * 3, '\x40');
                return psd.substr(0, psd.size() / 2);
            },
            "pixel data is missing"),
        refused(
            "RlePsdCutInHalf",
            [] {
                const std::string psd = psd16Rle(16, 16, 0xFFFF, 0x8080, 0);
                return psd.substr(0, psd.size() / 2);
            },
            "pixel data is missing"),
        refused(
            "GifDeclaringMoreThanItsData", [] { return gifDeclaring(2000, 2000); }, "pixel data is missing"),
        // The strip runs past the end of the file.
        refused(
            "TruncatedTiff", [] { return stripTiff(16, 16, 8, 3, 2, std::string(100, '\x40')); }, "TIFF"),
        // Headers of decompression bombs: refused before anything is allocated.
        refused(
            "PngBomb", [] { return pngHeader(100000, 100000); },
            "100000 x 100000 pixels, larger than the 500 megapixel limit"),
        refused(
            "JpegBomb", [] { return jpegDeclaring(65000, 65000); },
            "65000 x 65000 pixels, larger than the 500 megapixel limit"),
        refused(
            "TiffBomb", [] { return stripTiff(100000, 100000, 8, 3, 2, "abc"); },
            "100000 x 100000 pixels, larger than the 500 megapixel limit"),
        // A 1 x 1 picture in one PackBits tile of 65536 x 65536: decoding
        // the tile would need all of its 12 GB.
        refused(
            "TiffTileBomb",
            [] {
                return makeTiff({{256, 4, 1, 1},
                                 {257, 4, 1, 1},
                                 {258, 3, 1, 8},
                                 {259, 3, 1, 32773},
                                 {262, 3, 1, 2},
                                 {277, 3, 1, 3},
                                 {322, 4, 1, 65536},
                                 {323, 4, 1, 65536},
                                 {324, 4, 1, kDataOffset},
                                 {325, 4, 1, 4}},
                                std::string("\x02"
                                            "abc"));
            },
            "TIFF"),
        refused(
            "TiffDirectoryPastTheEnd",
            [] {
                return makeTiff({{256, 4, 1, 1}}, "", 0x7FFFFFF0);
            },
            "TIFF data is corrupt"),
        refused(
            "TiffDirectoryWithoutSize",
            [] {
                return makeTiff({{258, 3, 1, 8}, {262, 3, 1, 2}}, "");
            },
            "TIFF data is corrupt"),
        decoded(
            "OnePixel",
            [] { return makePng(1, 1, 8, PNG_COLOR_TYPE_RGB, 3, [](int, int, int c) { return 40u + c; }); },
            1, 1, 0, 0, sx::Rgba(255, 40, 41, 42)),
        decoded(
            "OneByFiveThousandPng", [] { return makeRgbPng(1, 5000); }, 1, 5000, 0, 4999,
            sx::Rgba(255, 0, 4999 & 0xFF, 4999 & 0xFF)),
        decoded(
            "FiveThousandByOneJpeg", [] { return makeJpeg(5000, 1, 200, 100, 50); }, 5000, 1, 4999, 0,
            sx::Rgba(255, 200, 100, 50), 3),
        // 0x8080 scales to 0x80 exactly; the low byte must not wrap the high one.
        decoded(
            "SixteenBitGreyPng",
            [] { return makePng(3, 2, 16, PNG_COLOR_TYPE_GRAY, 1, [](int, int, int) { return 0x8080u; }); },
            3, 2, 2, 1, sx::Rgba(255, 0x80, 0x80, 0x80)),
        decoded(
            "SixteenBitRgbTiff",
            [] {
                return stripTiff(2, 2, 16, 3, 2, repeat(le16Samples({0xFFFF, 0x8080, 0x0000}), 4));
            },
            2, 2, 1, 1, sx::Rgba(255, 255, 0x80, 0), 1),
        // The high byte of each sample, as for the other 16-bit formats.
        decoded(
            "SixteenBitRlePsd", [] { return psd16Rle(3, 2, 0xFFFF, 0x8080, 0x0000); }, 3, 2, 2, 1,
            sx::Rgba(255, 255, 0x80, 0)),
        // Colours are stored matted onto white; a colour darker than the
        // matte allows (black at half alpha) comes out black, not wrapped.
        decoded(
            "PsdColourDarkerThanItsMatte",
            [] { return psdHeader(2, 1, 8, 0, 4) + std::string("\x00\xC8\x00\xC8\x00\xC8\x80\x80", 8); }, 2,
            1, 0, 0, sx::Rgba(128, 0, 0, 0)),
        decoded(
            "PsdColourWithinItsMatte",
            [] { return psdHeader(2, 1, 8, 0, 4) + std::string("\x00\xC8\x00\xC8\x00\xC8\x80\x80", 8); }, 2,
            1, 1, 0, sx::Rgba(128, 73, 73, 73), 1),
        // Full cyan ink and no other: cyan, without a colour profile.
        decoded(
            "CmykTiff",
            [] { return stripTiff(2, 2, 8, 4, 5, repeat(std::string("\xFF\x00\x00\x00", 4), 4)); }, 2, 2, 0,
            0, sx::Rgba(255, 0, 255, 255)),
    };
    // The limit holds for a tile too: a tile of 16 x 16 for a 1 x 1 picture
    // is decoded whole. (A real bomb needs megabytes of compressed tile.)
    HostileCase bigTile = refused(
        "TiffTileOverTheLimit", [] { return tiledTiff(1, 1, 16, std::string(16 * 16 * 3, '\x55')); },
        "TIFF tiles of 16 x 16 pixels are larger than the pixel limit");
    bigTile.pixelLimit = 255;
    cases.push_back(bigTile);
    cases.push_back(decoded(
        "TiffTileBeyondThePicture", [] { return tiledTiff(1, 1, 16, std::string(16 * 16 * 3, '\x55')); }, 1,
        1, 0, 0, sx::Rgba(255, 0x55, 0x55, 0x55)));
    // The name says JPEG, the bytes are PNG: the content decides.
    HostileCase wrongExtension = decoded(
        "PngNamedJpg", [] { return makeRgbPng(5, 3); }, 5, 3, 4, 2, sx::Rgba(255, 4, 2, 2));
    wrongExtension.fileName = "photo.jpg";
    cases.push_back(wrongExtension);
    return cases;
}

// Test lists show the case's name, not its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, DecodesOrIsRefusedWithAReason) {
    const HostileCase& c = GetParam();
    const std::string bytes = c.make();
    ASSERT_TRUE(!bytes.empty() || std::string(c.name) == "ZeroBytes") << "the maker failed";
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> img;
    sx::SetDecodePixelLimit(c.pixelLimit ? c.pixelLimit : sx::DefaultDecodePixelLimit);
    struct RestoreLimit {
        ~RestoreLimit() { sx::SetDecodePixelLimit(sx::DefaultDecodePixelLimit); }
    } restore;
    if (c.fileName) {
        char folder[] = "/tmp/tg-hostile-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        const std::string path = std::string(folder) + "/" + c.fileName;
        ASSERT_TRUE(sx::WriteFileAtomically(path, bytes));
        img.reset(sx::DecodeImageFile(path, &info));
        sx::RemoveItem(path);
        sx::RemoveItem(folder);
    } else {
        img.reset(sx::DecodeImageBytes(bytes.data(), bytes.size(), &info));
    }
    ASSERT_NE(img, nullptr);
    if (c.width == 0) {
        EXPECT_EQ(img->width, 0);
        EXPECT_EQ(img->height, 0);
        EXPECT_NE(info.reason.find(c.reasonPart), std::string::npos) << "reason: " << info.reason;
        return;
    }
    ASSERT_EQ(info.reason, "");
    ASSERT_EQ(img->width, c.width);
    ASSERT_EQ(img->height, c.height);
    const sx::RgbaBytes got = sx::ImageGetPixel(img.get(), c.probeX, c.probeY);
    for (const auto& [g, e] : {std::pair{got.alpha, c.probe.alpha}, std::pair{got.red, c.probe.red},
                               std::pair{got.green, c.probe.green}, std::pair{got.blue, c.probe.blue}})
        EXPECT_LE(std::abs(int(g) - int(e)), c.tolerance)
            << "pixel is (" << int(got.alpha) << ", " << int(got.red) << ", " << int(got.green) << ", "
            << int(got.blue) << ")";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
