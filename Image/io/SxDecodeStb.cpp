// SPDX-License-Identifier: GPL-3.0-or-later
// PSD (the composited image), GIF (the first frame) and BMP through stb_image.
#include "SxRaster.h"

#include <climits>
#include <cstring>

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
