// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through libpng, into memory, then replaced on disk in one step (or
// handed over as bytes). Errors
// longjmp back into the C-style function that holds no C++ objects.
#include "SxImageEncode.h"

#include "SxEncodeCommit.h"
#include "SxFiles.h"
#include "SxSrgbProfile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <png.h>

namespace sx {

namespace {

// A growing block of plain malloc memory, so the write callback never throws.
struct PngWriteJob {
    png_structp png;
    png_infop info;
    unsigned char* out;
    size_t size;
    size_t capacity;
    char message[128];
    const EncodeProgress* progress; // null or empty: no one asks
    bool cancelled;
};

// Rows between two progress reports.
constexpr int kProgressRows = 64;

void onWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    if (n > job->capacity - job->size) {
        size_t cap = job->capacity ? job->capacity : 1 << 16;
        while (cap - job->size < n)
            cap *= 2;
        auto* grown = static_cast<unsigned char*>(std::realloc(job->out, cap));
        if (!grown)
            png_error(png, "out of memory");
        job->out = grown;
        job->capacity = cap;
    }
    std::memcpy(job->out + job->size, data, n);
    job->size += n;
}

void onFlush(png_structp) {}

void onError(png_structp png, png_const_charp msg) {
    auto* job = static_cast<PngWriteJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", msg ? msg : "");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// C-style: no C++ objects between setjmp and longjmp.
bool compress(PngWriteJob* job, const uint8_t* pixels, int width, int height) {
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    png_set_write_fn(job->png, job, onWrite, onFlush);
    png_set_IHDR(job->png, job->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const std::string& icc = SrgbIccProfile();
    if (!icc.empty())
        png_set_iCCP(job->png, job->info, "sRGB", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.data()), png_uint_32(icc.size()));
    png_write_info(job->png, job->info);
    png_set_swap_alpha(job->png); // rows arrive alpha first
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        if (y % kProgressRows == 0 && *job->progress && !(*job->progress)(double(y) / height)) {
            job->cancelled = true;
            return false;
        }
        png_write_row(job->png, pixels + size_t(y) * stride);
    }
    png_write_end(job->png, job->info);
    return true;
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
    PngWriteJob job{};
    job.progress = &progress;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    bool ok = job.png && job.info;
    if (ok)
        ok = compress(&job, reinterpret_cast<const uint8_t*>(img->pixels), img->width, img->height);
    png_destroy_write_struct(&job.png, &job.info);
    bool written = false;
    if (ok && progress && !progress(1.0))
        job.cancelled = true;
    if (job.cancelled) {
        if (reason)
            *reason = "cancelled";
    } else if (!ok) {
        if (reason)
            *reason = std::string("PNG encoder failed: ") + (job.message[0] ? job.message : "out of memory");
    } else {
        if (path) {
            written = CommitEncodedFile(*path, job.out, job.size, metadata, img->width, img->height, reason);
        } else {
            try {
                bytes->assign(reinterpret_cast<const char*>(job.out), job.size);
                written = true;
            } catch (const std::bad_alloc&) {
                if (reason)
                    *reason = "out of memory";
            }
        }
    }
    std::free(job.out);
    return written;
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
