// JPEG through libjpeg-turbo, into memory, then replaced on disk in one step.
// Errors longjmp back into the C-style function that holds no C++ objects.
#include "SxImageEncode.h"

#include "SxFiles.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

struct JpegWriteJob {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    unsigned char* out;
    unsigned long outSize;
    bool created;
};

void onError(j_common_ptr cinfo) {
    auto* job =
        reinterpret_cast<JpegWriteJob*>(reinterpret_cast<char*>(cinfo->err) - offsetof(JpegWriteJob, mgr));
    (*cinfo->err->format_message)(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

void onOutput(j_common_ptr) {}

// C-style: no C++ objects between setjmp and the longjmp in onError.
bool compress(JpegWriteJob* job, const uint8_t* pixels, int width, int height, int quality) {
    job->cinfo.err = jpeg_std_error(&job->mgr);
    job->mgr.error_exit = onError;
    job->mgr.output_message = onOutput;
    if (setjmp(job->jump))
        return false;
    jpeg_create_compress(&job->cinfo);
    job->created = true;
    jpeg_mem_dest(&job->cinfo, &job->out, &job->outSize);
    job->cinfo.image_width = JDIMENSION(width);
    job->cinfo.image_height = JDIMENSION(height);
    job->cinfo.input_components = 4;
    job->cinfo.in_color_space = JCS_EXT_XRGB; // alpha first, ignored
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, quality, TRUE);
    if (quality >= 100) {
        // Highest quality: full-resolution chroma as well.
        for (int c = 0; c < job->cinfo.num_components; ++c) {
            job->cinfo.comp_info[c].h_samp_factor = 1;
            job->cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&job->cinfo, TRUE);
    const size_t stride = size_t(width) * 4;
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        JSAMPROW rows[16];
        const JDIMENSION first = job->cinfo.next_scanline;
        JDIMENSION n = job->cinfo.image_height - first;
        if (n > 16)
            n = 16;
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = const_cast<JSAMPROW>(pixels + size_t(first + i) * stride);
        jpeg_write_scanlines(&job->cinfo, rows, n);
    }
    jpeg_finish_compress(&job->cinfo);
    return true;
}

} // namespace

bool SxWriteJPEG(const SxImageRgbaBytes* img, const std::string& path, float quality, std::string* reason) {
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

    auto* job = static_cast<JpegWriteJob*>(std::calloc(1, sizeof(JpegWriteJob)));
    if (!job) {
        if (reason)
            *reason = "out of memory";
        return false;
    }
    const bool ok = compress(job, reinterpret_cast<const uint8_t*>(img->pixels), img->width, img->height, q);
    if (job->created)
        jpeg_destroy_compress(&job->cinfo);
    bool written = false;
    if (!ok) {
        if (reason)
            *reason = std::string("JPEG encoder failed: ") + job->message;
    } else {
        written = SxWriteFileAtomically(path, job->out, job->outSize, reason);
    }
    std::free(job->out);
    std::free(job);
    return written;
}
