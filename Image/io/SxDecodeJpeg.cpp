// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG through libjpeg-turbo. libjpeg reports fatal errors by calling
// error_exit, which must not return: it longjmps back into the C-style phase
// functions below, which hold no C++ objects, so no destructor is skipped.
#include "SxRaster.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

namespace sx {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegError err;
    bool created;
    bool started;
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings: where the data ends early or breaks off, libjpeg fills the rest
// with grey and reports success, so a file without its scan data would load
// as a blank picture: those warnings, and the "Corrupt JPEG data" ones of
// undecodable codes, refuse the file. Stray bytes before a marker lose
// nothing (many cameras write them) and, like the warnings about odd but
// readable parameters, are decoded the way every viewer shows them.
void onMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
        err->truncated = true;
        std::longjmp(err->jump, 1);
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        (*cinfo->err->format_message)(cinfo, err->message);
        std::longjmp(err->jump, 1);
    default:
        break;
    }
}

void onOutput(j_common_ptr) {}

// Phase 1: read the header and the saved markers. C-style: no C++ objects.
bool readHeader(JpegJob* job, const uint8_t* data, size_t size) {
    job->cinfo.err = jpeg_std_error(&job->err.mgr);
    job->err.mgr.error_exit = onError;
    job->err.mgr.emit_message = onMessage;
    job->err.mgr.output_message = onOutput;
    if (setjmp(job->err.jump))
        return false;
    jpeg_create_decompress(&job->cinfo);
    job->created = true;
    jpeg_mem_src(&job->cinfo, data, (unsigned long)size);
    jpeg_save_markers(&job->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&job->cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&job->cinfo, TRUE);
    return true;
}

bool readIcc(JpegJob* job, JOCTET** icc, unsigned* len) {
    if (setjmp(job->err.jump))
        return false;
    return jpeg_read_icc_profile(&job->cinfo, icc, len);
}

// Phase 2: decode every scanline into rows. C-style: no C++ objects.
bool readPixels(JpegJob* job, J_COLOR_SPACE space, uint8_t* base, size_t stride) {
    if (setjmp(job->err.jump))
        return false;
    job->cinfo.out_color_space = space;
    jpeg_start_decompress(&job->cinfo);
    job->started = true;
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION first = job->cinfo.output_scanline;
        JDIMENSION n = job->cinfo.output_height - first;
        if (n > 16)
            n = 16;
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = base + size_t(first + i) * stride;
        jpeg_read_scanlines(&job->cinfo, rows, n);
    }
    jpeg_finish_decompress(&job->cinfo);
    return true;
}

void destroy(JpegJob* job) {
    if (job->created)
        jpeg_destroy_decompress(&job->cinfo);
}

struct JobGuard {
    JpegJob* job;
    ~JobGuard() { destroy(job); }
};

std::string failure(const JpegJob& job) {
    if (job.err.truncated)
        return "file is truncated (its pixel data is missing or cut short)";
    return std::string("JPEG data is corrupt (") + job.err.message + ")";
}

} // namespace

bool JpegDeclaredSize(const uint8_t* data, size_t size, int* width, int* height, int* orientation) {
    auto* job = static_cast<JpegJob*>(std::calloc(1, sizeof(JpegJob)));
    if (!job)
        return false;
    struct Free {
        JpegJob* job;
        ~Free() { std::free(job); }
    } freeJob{job};
    JobGuard guard{job};
    if (!readHeader(job, data, size))
        return false;
    *width = int(job->cinfo.image_width);
    *height = int(job->cinfo.image_height);
    *orientation = 1;
    for (jpeg_saved_marker_ptr m = job->cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            *orientation = ExifOrientation(m->data, m->data_length);
            break;
        }
    }
    return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Raster& raster) {
    // Zeroed plain C state; lives in the heap so a longjmp never unwinds it.
    auto* job = static_cast<JpegJob*>(std::calloc(1, sizeof(JpegJob)));
    if (!job)
        throw std::bad_alloc();
    struct Free {
        JpegJob* job;
        ~Free() { std::free(job); }
    } freeJob{job};
    JobGuard guard{job};

    if (!readHeader(job, data, size)) {
        raster.reason = failure(*job);
        return false;
    }
    jpeg_decompress_struct& ci = job->cinfo;
    if (!RasterCheckSize(ci.image_width, ci.image_height, raster))
        return false;
    // Every 8 x 8 block of the full-resolution component takes at least one
    // bit of scan data (its DC code); a file too short for that lacks its
    // pixels, and is refused before the picture is allocated.
    const uint64_t blocks = (uint64_t(ci.image_width) + 7) / 8 * ((uint64_t(ci.image_height) + 7) / 8);
    if (uint64_t(size) * 8 < blocks) {
        raster.reason = "file is truncated (its pixel data is missing or cut short)";
        return false;
    }

    for (jpeg_saved_marker_ptr m = ci.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            raster.orientation = ExifOrientation(m->data, m->data_length);
            break;
        }
    }
    JOCTET* icc = nullptr;
    unsigned iccLen = 0;
    if (readIcc(job, &icc, &iccLen) && icc) {
        raster.icc.assign(reinterpret_cast<const char*>(icc), iccLen);
        std::free(icc);
    }

    const int w = int(ci.image_width), h = int(ci.image_height);
    J_COLOR_SPACE space = JCS_EXT_ARGB;
    if (ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK) {
        // Adobe's encoders store inverted CMYK and say so with their APP14 marker.
        RasterAllocate(raster, w, h, RasterModel::CMYK, false);
        raster.cmykInverted = ci.saw_Adobe_marker;
        space = JCS_CMYK;
    } else if (ci.jpeg_color_space == JCS_GRAYSCALE && !raster.icc.empty()) {
        // Kept grey so that a grey profile can be applied.
        RasterAllocate(raster, w, h, RasterModel::Grey, false);
        space = JCS_GRAYSCALE;
    } else {
        // libjpeg writes the final layout itself, opaque alpha included.
        RasterAllocate(raster, w, h, RasterModel::ARGB, false);
    }
    if (!readPixels(job, space, raster.row(0), space == JCS_EXT_ARGB ? size_t(w) * 4 : raster.rowBytes())) {
        raster.reason = failure(*job);
        return false;
    }
    return true;
}

} // namespace sx
