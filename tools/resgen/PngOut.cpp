// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngOut.h"

#include "JpegOut.h"
#include "SxFiles.h"
#include "SxResourceScramble.h"

#include <png.h>

#include <cstdio>

namespace resgen {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

} // namespace

std::vector<uint8_t> EncodePng(const Image8& img) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    // The PNGs are borders (flat grey, soft clouds, drawn shapes) and small
    // pictures, which compress well: level 6 stores a border in about 70 %
    // of level 1's bytes for twice its time, spent once at build; level 9
    // saves another 7 % for three times more. Every filter is tried per row.
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, png_uint_32(img.w), png_uint_32(img.h), 8,
                 img.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < img.h; ++y)
        png_write_row(png, const_cast<png_bytep>(img.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void Scramble(std::vector<uint8_t>& bytes) {
    for (uint8_t& b : bytes)
        b = uint8_t(b + sx::ResourceScrambleShift);
}

bool WritePng(const std::string& path, const Image8& img, bool scrambled) {
    // The stored form follows the name: ".jpg" for the paper textures and
    // their list thumbnails, PNG for everything else.
    std::vector<uint8_t> bytes = sx::PathExtension(path) == "jpg" ? EncodeJpeg(img) : EncodePng(img);
    if (bytes.empty()) {
        std::fprintf(stderr, "tintaglow-resgen: could not encode %s\n", path.c_str());
        return false;
    }
    if (scrambled)
        Scramble(bytes);
    std::string reason;
    if (!sx::WriteFileAtomically(path, bytes.data(), bytes.size(), &reason)) {
        std::fprintf(stderr, "tintaglow-resgen: could not write %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

} // namespace resgen
