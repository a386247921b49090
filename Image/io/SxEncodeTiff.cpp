// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF through libtiff: 8-bit RGBA, unassociated alpha, LZW. libtiff writes
// the temporary file of an AtomicFile, which is renamed into place only
// when every strip and the directory were written.
#include "SxImageEncode.h"

#include "SxFiles.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace sx {

namespace {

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

} // namespace

bool WriteTIFF(const ImageRgbaBytes* img, const std::string& path, std::string* reason) {
    if (!img || img->width <= 0 || img->height <= 0) {
        if (reason)
            *reason = "image has no pixels";
        return false;
    }
    AtomicFile file(path);
    if (!file.open(reason))
        return false;
    std::string message;
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) {
        if (reason)
            *reason = "out of memory";
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
    TIFF* tif = TIFFOpenExt(file.tempPath().c_str(), "w", options.get());
    if (!tif) {
        if (reason)
            *reason = "cannot write TIFF: " + message;
        return false;
    }
    const uint32_t w = uint32_t(img->width), h = uint32_t(img->height);
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> row(size_t(w) * 4);
    for (uint32_t y = 0; ok && y < h; ++y) {
        const RgbaBytes* src = ImageRow(img, int(y));
        uint8_t* dst = row.data();
        for (uint32_t x = 0; x < w; ++x, dst += 4) {
            dst[0] = src[x].red;
            dst[1] = src[x].green;
            dst[2] = src[x].blue;
            dst[3] = src[x].alpha;
        }
        ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    // TIFFFlush writes the last strip and the directory; only then is the file whole.
    ok = ok && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!ok || !message.empty()) {
        if (reason)
            *reason = "cannot write TIFF: " + (message.empty() ? std::string("write failed") : message);
        return false;
    }
    return file.commit(reason);
}

} // namespace sx
