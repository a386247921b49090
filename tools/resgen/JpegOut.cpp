// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegOut.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

namespace resgen {

namespace {

// Compresses a picture to JPEG in memory with libjpeg, whose standard error handler ends the
// process. OnError jumps back into EncodeJpeg instead, which then cleans up and returns an empty
// vector. The manager must stay the first member, because OnError casts the pointer libjpeg holds
// to it back to the whole struct.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const Image8& img, int quality) {
    if (img.w <= 0 || img.h <= 0 || (img.channels != 3 && img.channels != 4))
        return {};
    std::vector<uint8_t> row(size_t(img.w) * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Zeroed so that the destroy call finds null pointers if creating the compressor is what
    // fails.
    jpeg_compress_struct cinfo{};
    ErrorExit error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(img.w);
    cinfo.image_height = JDIMENSION(img.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Must follow the colour space and come before the quality and sampling settings, which it
    // would otherwise reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int c = 0; c < 3; ++c) { // no chroma subsampling: tinted papers keep their fibre colour
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = img.at(0, int(cinfo.next_scanline));
        for (int x = 0; x < img.w; ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + size_t(c)] = src[size_t(x) * size_t(img.channels) + size_t(c)];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and size are final only after jpeg_finish_compress. libjpeg allocates the buffer
    // but leaves freeing it to the caller, so the bytes are copied out first.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

} // namespace resgen
