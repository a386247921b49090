// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF through libtiff, from memory. The first page only. libtiff's RGBA
// reader covers every photometric interpretation, compression, bit depth,
// strip and tile layout it supports; its result is 8-bit RGBA with
// associated alpha.
#include "SxRaster.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>

namespace sx {

namespace {

struct MemFile {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

tmsize_t memRead(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemFile*>(h);
    if (n <= 0 || f->pos >= f->size)
        return 0;
    size_t count = size_t(n);
    if (count > f->size - f->pos)
        count = f->size - f->pos;
    std::memcpy(buf, f->data + f->pos, count);
    f->pos += count;
    return tmsize_t(count);
}

tmsize_t memWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t memSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemFile*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = f->size;
    const uint64_t target = base + off;
    if (target > f->size)
        return toff_t(-1);
    f->pos = size_t(target);
    return target;
}

int memClose(thandle_t) {
    return 0;
}
toff_t memSize(thandle_t h) {
    return static_cast<MemFile*>(h)->size;
}
// The bytes are already in memory: "mapping" hands them over read-only.
// libtiff 4.5 cannot read uncompressed tiles without a mapping.
int memMap(thandle_t h, void** base, toff_t* size) {
    auto* f = static_cast<MemFile*>(h);
    *base = const_cast<uint8_t*>(f->data);
    *size = f->size;
    return 1;
}
void memUnmap(thandle_t, void*, toff_t) {}

// Keeps the first error message for the user.
int onError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* message = static_cast<std::string*>(user);
    if (message->empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, ap);
        *message = text;
    }
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

std::string corrupt(const std::string& message) {
    return message.empty() ? "TIFF data is corrupt" : "TIFF data is corrupt (" + message + ")";
}

} // namespace

bool DecodeTiff(const uint8_t* data, size_t size, Raster& raster) {
    MemFile file{data, size, 0};
    std::string message;
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
    // "r": read, through the mapping above.
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt(
        "image", "r", &file, memRead, memWrite, memSeek, memClose, memSize, memMap, memUnmap, options.get()));
    if (!tif) {
        raster.reason = corrupt(message);
        return false;
    }
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) ||
        !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)) {
        raster.reason = corrupt(message);
        return false;
    }
    if (!RasterCheckSize(w, h, raster))
        return false;
    // libtiff decodes whole tiles, which may reach far beyond the picture.
    uint32_t tileW = 0, tileH = 0;
    if (TIFFIsTiled(tif.get()) && TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &tileW) &&
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &tileH) && !RasterCheckSize(tileW, tileH, raster)) {
        raster.reason = "TIFF tiles of " + std::to_string(tileW) + " x " + std::to_string(tileH) +
                        " pixels are larger than the pixel limit";
        return false;
    }

    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), why)) {
        raster.reason = std::string("TIFF layout is not supported (") + why + ")";
        return false;
    }
    uint32_t iccLen = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &iccLen, &icc) && icc && iccLen > 0)
        raster.icc.assign(static_cast<const char*>(icc), iccLen);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    if (TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 &&
        orientation <= 8)
        raster.orientation = orientation;

    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif.get(), 0, why)) {
        raster.reason = std::string("TIFF layout is not supported (") + why + ")";
        return false;
    }
    struct EndImage {
        TIFFRGBAImage* img;
        ~EndImage() { TIFFRGBAImageEnd(img); }
    } end{&img};
    // Rows as stored, top first: the orientation is applied afterwards with
    // the other formats' EXIF orientation, which also covers the turned ones.
    img.orientation = ORIENTATION_TOPLEFT;
    img.req_orientation = ORIENTATION_TOPLEFT;
    raster.fileHasAlpha = img.alpha != 0;

    // TIFFRGBAImageGet packs R, G, B, A into each 32-bit word (R lowest).
    RasterAllocate(raster, int(w), int(h), RasterModel::RGB, true);
    raster.premultiplied = true;
    static_assert(sizeof(uint32_t) == 4);
    if (!TIFFRGBAImageGet(&img, reinterpret_cast<uint32_t*>(raster.row(0)), w, h)) {
        raster.reason = message.empty() ? "file is truncated or corrupt" : corrupt(message);
        return false;
    }
    // Read errors of single strips are reported but not fatal to libtiff.
    if (!message.empty()) {
        raster.reason = corrupt(message);
        return false;
    }
    // Associated alpha is passed through as stored (and libtiff assumes it
    // for an unspecified fourth sample), so a colour may exceed its alpha.
    if (img.alpha == EXTRASAMPLE_ASSOCALPHA) {
        uint8_t* p = raster.row(0);
        for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i, p += 4)
            for (int c = 0; c < 3; ++c)
                p[c] = p[c] > p[3] ? p[3] : p[c];
    }
    return true;
}

} // namespace sx
