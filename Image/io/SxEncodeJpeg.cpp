// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG through libjpeg-turbo, into memory, then replaced on disk in one step
// (or handed over as bytes).
// Errors longjmp back into the C-style function that holds no C++ objects.
#include "SxImageEncode.h"

#include "SxBlend.h"
#include "SxEncodeCommit.h"
#include "SxFiles.h"
#include "SxSrgbProfile.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <jpeglib.h>
#include <new>

namespace sx {

namespace {

struct JpegWriteJob {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    unsigned char* out;
    unsigned long outSize;
    bool created;
    const EncodeProgress* progress; // null or empty: no one asks
    const RowsWanted* rowsWanted;   // null or empty: every row is final
    bool cancelled;
};

void onError(j_common_ptr cinfo) {
    auto* job =
        reinterpret_cast<JpegWriteJob*>(reinterpret_cast<char*>(cinfo->err) - offsetof(JpegWriteJob, mgr));
    (*cinfo->err->format_message)(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

void onOutput(j_common_ptr) {}

// Rows handed to the encoder per call; flattened ones go through a scratch
// band of this height, small enough to stay in cache.
constexpr int kBatchRows = 64;

// Rows first .. first + n - 1 of img composited over opaque white into
// scratch (n rows of img's width), as flattening a copy of the whole image
// would make them. False, with the reason in message, when that fails.
// Called between encoder calls, so no object here lives across the error
// longjmp.
bool flattenRows(const ImageRgbaBytes* img, int first, int n, RgbaBytes* scratch, char* message,
                 size_t messageSize) {
    try {
        const BorrowedRows borrowed;
        ImageRgbaBytes rows(img->width, n, const_cast<RgbaBytes*>(ImageRow(img, first)), borrowed);
        ImageRgbaBytes flat(img->width, n, scratch, borrowed);
        ImageFill(&flat, Rgba(255, 255, 255, 255));
        ImageCompositeOver(&flat, &rows);
        return true;
    } catch (const std::bad_alloc&) {
        std::snprintf(message, messageSize, "out of memory");
    } catch (const std::exception& e) {
        std::snprintf(message, messageSize, "%s", e.what());
    }
    return false;
}

// C-style: no C++ objects between setjmp and the longjmp in onError.
// flatScratch, when given (kBatchRows rows of the image's width), makes the
// encoder take the rows flattened onto white.
bool compress(JpegWriteJob* job, const ImageRgbaBytes* img, int quality, bool fullChroma,
              RgbaBytes* flatScratch) {
    job->cinfo.err = jpeg_std_error(&job->mgr);
    job->mgr.error_exit = onError;
    job->mgr.output_message = onOutput;
    if (setjmp(job->jump))
        return false;
    jpeg_create_compress(&job->cinfo);
    job->created = true;
    jpeg_mem_dest(&job->cinfo, &job->out, &job->outSize); // starts in job->out when given
    job->cinfo.image_width = JDIMENSION(img->width);
    job->cinfo.image_height = JDIMENSION(img->height);
    job->cinfo.input_components = 4;
    job->cinfo.in_color_space = JCS_EXT_XRGB; // alpha first, ignored
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, quality, TRUE);
    if (fullChroma) {
        // Full-resolution chroma (libjpeg's default halves it both ways).
        for (int c = 0; c < job->cinfo.num_components; ++c) {
            job->cinfo.comp_info[c].h_samp_factor = 1;
            job->cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&job->cinfo, TRUE);
    const std::string& icc = SrgbIccProfile();
    if (!icc.empty())
        jpeg_write_icc_profile(&job->cinfo, reinterpret_cast<const JOCTET*>(icc.data()), unsigned(icc.size()));
    const size_t stride = size_t(img->width) * 4;
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        JSAMPROW rows[kBatchRows];
        const JDIMENSION first = job->cinfo.next_scanline;
        if (*job->progress && !(*job->progress)(double(first) / job->cinfo.image_height)) {
            job->cancelled = true;
            return false;
        }
        JDIMENSION n = job->cinfo.image_height - first;
        if (n > JDIMENSION(kBatchRows))
            n = kBatchRows;
        if (job->rowsWanted && *job->rowsWanted && !(*job->rowsWanted)(int(first + n))) {
            job->cancelled = true;
            return false;
        }
        const uint8_t* pixels = reinterpret_cast<const uint8_t*>(ImageRow(img, int(first)));
        if (flatScratch) {
            if (!flattenRows(img, int(first), int(n), flatScratch, job->message, sizeof job->message))
                return false;
            pixels = reinterpret_cast<const uint8_t*>(flatScratch);
        }
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = const_cast<JSAMPROW>(pixels + size_t(i) * stride);
        jpeg_write_scanlines(&job->cinfo, rows, n);
    }
    jpeg_finish_compress(&job->cinfo);
    return true;
}

} // namespace

namespace {

// Where the finished file's bytes go: a file, replaced in one step with the
// photograph's information added, or memory (a pipe: pixels only).
struct JpegTarget {
    const std::string* path = nullptr;
    std::string* bytes = nullptr;
    const PhotoMetadata* metadata = nullptr;

    bool take(unsigned char* data, size_t size, int width, int height, std::string* reason) const {
        if (path)
            return CommitEncodedFile(*path, data, size, metadata, width, height, reason);
        try {
            bytes->assign(reinterpret_cast<const char*>(data), size);
            return true;
        } catch (const std::bad_alloc&) {
            if (reason)
                *reason = "out of memory";
            return false;
        }
    }
};

bool writeJpeg(const ImageRgbaBytes* img, const JpegTarget& target, float quality, JpegChroma chroma,
               bool overWhite, std::string* reason, const EncodeProgress& progress,
               const RowsWanted* rowsWanted = nullptr) {
    if (!img || img->width <= 0 || img->height <= 0 || img->width > 65500 || img->height > 65500) {
        if (reason)
            *reason = "a JPEG holds 1 to 65500 pixels in each direction";
        return false;
    }
    if (!(quality >= 0.0f)) // NaN too
        quality = 0.0f;
    if (quality > 1.0f)
        quality = 1.0f;
    const int q = int(std::lround(quality * 100.0f));
    const bool fullChroma = chroma == JpegChroma::Full || (chroma == JpegChroma::Automatic && q >= 100);

    auto* job = static_cast<JpegWriteJob*>(std::calloc(1, sizeof(JpegWriteJob)));
    RgbaBytes* flatScratch =
        overWhite ? static_cast<RgbaBytes*>(std::malloc(size_t(img->width) * kBatchRows * sizeof(RgbaBytes)))
                  : nullptr;
    if (!job || (overWhite && !flatScratch)) {
        std::free(job);
        std::free(flatScratch);
        if (reason)
            *reason = "out of memory";
        return false;
    }
    job->progress = &progress;
    job->rowsWanted = rowsWanted;
    // The file's room, reserved up front: libjpeg's own buffer starts at
    // 4 KiB and doubles by copying, which for a 24 MP export moved some
    // 32 MB through fresh pages. Two bytes a pixel holds a quality-100 file
    // of a noisy photograph; only what is written is ever touched, and a
    // larger file still grows as before.
    const size_t room = size_t(img->width) * size_t(img->height) * 2 + (size_t(1) << 20);
    unsigned char* reserved = static_cast<unsigned char*>(std::malloc(room));
    if (reserved) {
        AdviseHugePages(reserved, room);
        job->out = reserved;
        job->outSize = room;
    }
    const bool ok = compress(job, img, q, fullChroma, flatScratch);
    // Stopped before jpeg_finish_compress, job->out may still name a buffer
    // the memory destination has since replaced (and freed): it tells the
    // one in use only when terminated.
    if (!ok && job->created && job->cinfo.dest)
        (*job->cinfo.dest->term_destination)(&job->cinfo);
    if (job->created)
        jpeg_destroy_compress(&job->cinfo);
    if (ok && progress && !progress(1.0))
        job->cancelled = true;
    bool written = false;
    if (job->cancelled) {
        if (reason)
            *reason = "cancelled";
    } else if (!ok) {
        if (reason)
            *reason = std::string("JPEG encoder failed: ") + job->message;
    } else {
        written = target.take(job->out, job->outSize, img->width, img->height, reason);
    }
    // Grown past the room, libjpeg moved to a buffer of its own; ours is
    // then freed separately.
    if (reserved && job->out != reserved)
        std::free(reserved);
    std::free(job->out);
    std::free(job);
    std::free(flatScratch);
    return written;
}

} // namespace

bool WriteJPEG(const ImageRgbaBytes* img, const std::string& path, float quality, std::string* reason,
               const EncodeProgress& progress, JpegChroma chroma, const PhotoMetadata* metadata) {
    return writeJpeg(img, JpegTarget{&path, nullptr, metadata}, quality, chroma, false, reason, progress);
}

bool WriteJPEGOverWhite(const ImageRgbaBytes* img, const std::string& path, float quality,
                        std::string* reason, const EncodeProgress& progress, JpegChroma chroma,
                        const PhotoMetadata* metadata, const RowsWanted& rowsWanted) {
    return writeJpeg(img, JpegTarget{&path, nullptr, metadata}, quality, chroma, true, reason, progress,
                     &rowsWanted);
}

bool EncodeJPEG(const ImageRgbaBytes* img, std::string* out, float quality, JpegChroma chroma, bool overWhite,
                std::string* reason, const EncodeProgress& progress) {
    out->clear();
    return writeJpeg(img, JpegTarget{nullptr, out, nullptr}, quality, chroma, overWhite, reason, progress);
}

} // namespace sx
