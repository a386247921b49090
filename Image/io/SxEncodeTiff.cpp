// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF through libtiff: 8-bit RGBA, unassociated alpha, LZW. libtiff writes
// the temporary file of an AtomicFile, which is renamed into place only
// when every strip and the directory were written - or a growing block of
// memory, for a pipe. The photograph's information is added to a copy made
// in memory.
#include "SxImageEncode.h"

#include "SxFiles.h"
#include "SxMetadata.h"
#include "SxSrgbProfile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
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

// A file in memory for libtiff, which seeks back to write the directory.
// No exception leaves a callback: a failed allocation is a failed write.
struct MemoryFile {
    std::string* bytes;
    uint64_t at = 0;
};

tmsize_t memoryRead(thandle_t handle, void* data, tmsize_t n) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (n < 0 || file->at >= file->bytes->size())
        return 0;
    const size_t count = std::min(size_t(n), file->bytes->size() - size_t(file->at));
    std::memcpy(data, file->bytes->data() + file->at, count);
    file->at += count;
    return tmsize_t(count);
}

tmsize_t memoryWrite(thandle_t handle, void* data, tmsize_t n) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (n < 0)
        return -1;
    try {
        const size_t end = size_t(file->at) + size_t(n);
        if (end > file->bytes->size())
            file->bytes->resize(end);
        std::memcpy(file->bytes->data() + file->at, data, size_t(n));
    } catch (const std::exception&) {
        return -1;
    }
    file->at += uint64_t(n);
    return n;
}

toff_t memorySeek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->at;
    else if (whence == SEEK_END)
        base = file->bytes->size();
    file->at = base + offset;
    return file->at;
}

int memoryClose(thandle_t) {
    return 0;
}

toff_t memorySize(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes->size();
}

int memoryMap(thandle_t, void**, toff_t*) {
    return 0; // not mapped: libtiff reads through memoryRead
}

void memoryUnmap(thandle_t, void*, toff_t) {}

bool checkImage(const ImageRgbaBytes* img, std::string* reason) {
    if (img && img->width > 0 && img->height > 0)
        return true;
    if (reason)
        *reason = "image has no pixels";
    return false;
}

std::unique_ptr<TIFFOpenOptions, OptionsDeleter> openOptions(std::string* message, std::string* reason) {
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) {
        if (reason)
            *reason = "out of memory";
        return options;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, message);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
    return options;
}

// Writes img's fields and rows into tif and closes it. False with the reason
// ("cancelled" when progress stopped it).
bool writeAndClose(TIFF* tif, const ImageRgbaBytes* img, const std::string& message, std::string* reason,
                   const EncodeProgress& progress) {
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
    const std::string& icc = SrgbIccProfile();
    if (ok && !icc.empty())
        ok = TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
    bool cancelled = false;
    try {
        std::vector<uint8_t> row(size_t(w) * 4);
        for (uint32_t y = 0; ok && y < h; ++y) {
            if (y % 64 == 0 && progress && !progress(double(y) / h)) {
                cancelled = true;
                break;
            }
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
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // TIFFFlush writes the last strip and the directory; only then is the file whole.
    ok = ok && !cancelled && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    // The last chance to stop: nothing is handed on.
    if (ok && message.empty() && progress && !progress(1.0))
        cancelled = true;
    if (cancelled) {
        if (reason)
            *reason = "cancelled";
        return false;
    }
    if (!ok || !message.empty()) {
        if (reason)
            *reason = "cannot write TIFF: " + (message.empty() ? std::string("write failed") : message);
        return false;
    }
    return true;
}

// libtiff's finished file, read back, gets the photograph's information
// in memory and goes to a second temporary file, which takes path's name.
bool commitWithMetadata(AtomicFile& written, const std::string& path, const PhotoMetadata& metadata, int width,
                        int height, std::string* reason) {
    std::optional<std::string> bytes = ReadFile(written.tempPath(), reason, UINT64_MAX, ReadRole::OwnState);
    written.abandon();
    if (!bytes)
        return false;
    AtomicFile file(path);
    return file.open(reason) &&
           EmbedPhotoMetadata(
               bytes->data(), bytes->size(), metadata, width, height,
               [&](const void* data, size_t n, std::string* why) { return file.write(data, n, why); }, reason) &&
           file.commit(reason);
}

} // namespace

bool WriteTIFF(const ImageRgbaBytes* img, const std::string& path, std::string* reason,
               const EncodeProgress& progress, const PhotoMetadata* metadata) {
    if (!checkImage(img, reason))
        return false;
    AtomicFile file(path);
    if (!file.open(reason))
        return false;
    std::string message;
    const auto options = openOptions(&message, reason);
    if (!options)
        return false;
    TIFF* tif = TIFFOpenExt(file.tempPath().c_str(), "w", options.get());
    if (!tif) {
        if (reason)
            *reason = "cannot write TIFF: " + message;
        return false;
    }
    // The temporary file goes with `file` unless committed.
    if (!writeAndClose(tif, img, message, reason, progress))
        return false;
    if (metadata && !metadata->empty())
        return commitWithMetadata(file, path, *metadata, img->width, img->height, reason);
    return file.commit(reason);
}

bool EncodeTIFF(const ImageRgbaBytes* img, std::string* out, std::string* reason, const EncodeProgress& progress) {
    out->clear();
    if (!checkImage(img, reason))
        return false;
    std::string message;
    const auto options = openOptions(&message, reason);
    if (!options)
        return false;
    MemoryFile file{out};
    TIFF* tif = TIFFClientOpenExt("memory", "w", &file, memoryRead, memoryWrite, memorySeek, memoryClose,
                                  memorySize, memoryMap, memoryUnmap, options.get());
    if (!tif) {
        if (reason)
            *reason = "cannot write TIFF: " + message;
        return false;
    }
    if (writeAndClose(tif, img, message, reason, progress))
        return true;
    out->clear();
    return false;
}

} // namespace sx
