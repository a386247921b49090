// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through libpng. libpng reports fatal errors by longjmp to the setjmp of
// png_jmpbuf; the phase functions below hold no C++ objects across it.
#include "SxRaster.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace sx {

namespace {

struct PngJob {
    png_structp png;
    png_infop info;
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool truncated;
    char message[128];
};

void onRead(png_structp png, png_bytep out, png_size_t n) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (n > job->size - job->pos) {
        job->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, job->data + job->pos, n);
    job->pos += n;
}

void onError(png_structp png, png_const_charp msg) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", msg ? msg : "");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Phase 1: the header, the transforms that bring every layout to 8-bit grey,
// grey + alpha, RGB or RGBA, and the ancillary chunks before the pixels.
bool readHeader(PngJob* job) {
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    png_set_read_fn(job->png, job, onRead);
    // The declared size is checked by the caller against its own limit.
    png_set_user_limits(job->png, 0x7fffffff, 0x7fffffff);
    png_read_info(job->png, job->info);
    png_set_expand(job->png);   // palette -> RGB, tRNS -> alpha, low bit depths -> 8
    png_set_scale_16(job->png); // 16 -> 8 bits, rounded
    png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    return true;
}

bool readPixels(PngJob* job, uint8_t** rows) {
    if (setjmp(png_jmpbuf(job->png)))
        return false;
    png_read_image(job->png, rows);
    png_read_end(job->png, job->info);
    return true;
}

struct JobGuard {
    PngJob* job;
    ~JobGuard() { png_destroy_read_struct(&job->png, &job->info, nullptr); }
};

std::string failure(const PngJob& job) {
    if (job.truncated)
        return "file is truncated";
    return std::string("PNG data is corrupt (") + job.message + ")";
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, Raster& raster) {
    PngJob job{};
    job.data = data;
    job.size = size;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (!job.png)
        throw std::bad_alloc();
    job.info = png_create_info_struct(job.png);
    JobGuard guard{&job};
    if (!job.info)
        throw std::bad_alloc();

    if (!readHeader(&job)) {
        raster.reason = failure(job);
        return false;
    }
    const png_uint_32 w = png_get_image_width(job.png, job.info);
    const png_uint_32 h = png_get_image_height(job.png, job.info);
    if (!RasterCheckSize(w, h, raster))
        return false;
    const int colorType = png_get_color_type(job.png, job.info);
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    // After png_set_expand, a tRNS chunk has become the alpha channel.
    raster.fileHasAlpha = alpha;

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLen = 0;
    if (png_get_iCCP(job.png, job.info, &name, &compression, &profile, &profileLen) && profile)
        raster.icc.assign(reinterpret_cast<const char*>(profile), profileLen);

    RasterAllocate(raster, int(w), int(h), grey ? RasterModel::Grey : RasterModel::RGB, alpha);
    if (png_get_rowbytes(job.png, job.info) != raster.rowBytes()) {
        raster.reason = "PNG layout is not supported";
        return false;
    }
    std::unique_ptr<uint8_t*[]> rows(new uint8_t*[h]);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = raster.row(int(y));
    if (!readPixels(&job, rows.get())) {
        raster.reason = failure(job);
        return false;
    }
    // eXIf may follow the pixels, so it is looked at only now.
    png_bytep exif = nullptr;
    png_uint_32 exifLen = 0;
    if (png_get_eXIf_1(job.png, job.info, &exifLen, &exif) && exif)
        raster.orientation = ExifOrientation(exif, exifLen);
    return true;
}

} // namespace sx
