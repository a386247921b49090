// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF through libtiff: 8-bit RGBA with unassociated alpha (RGB when every
// pixel is opaque), Deflate with the horizontal predictor. The strips are
// compressed at once on the thread pool (SxDeflatePieces.h), each a zlib
// stream of its own, and handed to libtiff as they are. Deflate in place of
// LZW: with the predictor, Huffman coding alone makes a 24 MP render about
// half the size of plain LZW in a quarter of its time (bench/PERFORMANCE.md).
// libtiff writes the temporary file of an AtomicFile, which is renamed into
// place only when every strip and the directory were written - or a growing
// block of memory, for a pipe. The photograph's information is added to a
// copy made in memory.
#include "SxImageEncode.h"

#include "SxDeflatePieces.h"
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
        if (file->at == file->bytes->size()) {
            // The usual case, strips one after another: no clearing first.
            file->bytes->append(static_cast<const char*>(data), size_t(n));
        } else {
            if (end > file->bytes->size())
                file->bytes->resize(end);
            std::memcpy(file->bytes->data() + file->at, data, size_t(n));
        }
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

// One strip's rows in the file's byte order with the horizontal predictor
// applied: each sample less the same sample of the pixel before it.
void predictRows(const ImageRgbaBytes* img, int first, int end, int channels, uint8_t* out, uint8_t* row) {
    const size_t rowBytes = size_t(img->width) * size_t(channels);
    for (int y = first; y < end; ++y, out += rowBytes) {
        PackRow(ImageRow(img, y), img->width, channels, row);
        std::memcpy(out, row, size_t(channels));
        for (size_t i = size_t(channels); i < rowBytes; ++i)
            out[i] = uint8_t(row[i] - row[i - size_t(channels)]);
    }
}

// Writes img's fields and rows into tif and closes it. False with the reason
// ("cancelled" when progress stopped it).
bool writeAndClose(TIFF* tif, const ImageRgbaBytes* img, const std::string& message, std::string* reason,
                   const EncodeProgress& progress) {
    const uint32_t w = uint32_t(img->width), h = uint32_t(img->height);
    const int channels = ImageIsOpaque(img) ? 3 : 4;
    const size_t rowBytes = size_t(w) * size_t(channels);
    const int stripRows = PieceRows(rowBytes);
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              (channels == 3 || TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra)) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
              TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(stripRows));
    const std::string& icc = SrgbIccProfile();
    if (ok && !icc.empty())
        ok = TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
    bool cancelled = false;
    std::string failure;
    if (ok) {
        const int count = int((h + uint32_t(stripRows) - 1) / uint32_t(stripRows));
        try {
            failure = MakePieces(
                count,
                [&](int strip, PieceScratch& scratch, std::string* why) {
                    const int first = strip * stripRows, end = std::min(int(h), first + stripRows);
                    const size_t size = size_t(end - first) * rowBytes;
                    scratch.rows.resize(rowBytes);
                    scratch.filtered.resize(size);
                    predictRows(img, first, end, channels, scratch.filtered.data(), scratch.rows.data());
                    const size_t n = DeflatePiece(scratch.filtered.data(), size, DeflateFrame::Zlib, &scratch.deflated);
                    if (n == 0)
                        *why = "zlib failed";
                    return n;
                },
                [&](int strip, const uint8_t* bytes, size_t size, std::string* why) {
                    const bool written = TIFFWriteRawStrip(tif, uint32_t(strip), const_cast<uint8_t*>(bytes),
                                                           tmsize_t(size)) == tmsize_t(size);
                    if (!written)
                        *why = "write failed"; // libtiff's own reason goes to message
                    return written;
                },
                progress);
            cancelled = failure == "cancelled";
            ok = failure.empty();
        } catch (const std::bad_alloc&) {
            failure = "out of memory";
            ok = false;
        }
    }
    // TIFFFlush writes the directory; only then is the file whole.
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
            *reason = "cannot write TIFF: " +
                      (!message.empty() ? message : !failure.empty() ? failure : std::string("write failed"));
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
