// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF/HEIC and AVIF through libheif: the primary image, with the file's own
// rotation and mirroring applied by the library.
#include "SxRaster.h"

#include <libheif/heif.h>

#include <cstring>

namespace sx {

namespace {

// These deleters let unique_ptr free libheif's C objects on every way out of DecodeHeif,
// exceptions included.
struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heif_image_release(i); }
};

std::string heifReason(const heif_error& err) {
    if (err.code == heif_error_Unsupported_feature || err.code == heif_error_Unsupported_filetype)
        return std::string("HEIF feature is not supported (") + err.message + ")";
    // End of data is a subcode of invalid input, so it must be tested before the general corrupt
    // message below.
    if (err.code == heif_error_Invalid_input && err.subcode == heif_suberror_End_of_data)
        return "file is truncated";
    return std::string("HEIF data is corrupt (") + err.message + ")";
}

} // namespace

bool DecodeHeif(const uint8_t* data, size_t size, Raster& raster) {
    std::unique_ptr<heif_context, ContextFree> ctx(heif_context_alloc());
    if (!ctx)
        throw std::bad_alloc();
    // libheif keeps pointing into data instead of copying it, so the buffer must outlive ctx.
    heif_error err = heif_context_read_from_memory_without_copy(ctx.get(), data, size, nullptr);
    if (err.code != heif_error_Ok) {
        raster.reason = heifReason(err);
        return false;
    }
    heif_image_handle* rawHandle = nullptr;
    err = heif_context_get_primary_image_handle(ctx.get(), &rawHandle);
    // Takes ownership before err is checked; a null handle is simply not released. Being declared
    // after ctx, it is also released before it.
    std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    if (err.code != heif_error_Ok) {
        raster.reason = heifReason(err);
        return false;
    }
    const int w = heif_image_handle_get_width(handle.get());
    const int h = heif_image_handle_get_height(handle.get());
    // The sign is tested first because a cast of -1 to uint64_t gives a huge size. An oversized
    // picture is refused here, before its pixels are decoded.
    if (w < 0 || h < 0 || !RasterCheckSize(uint64_t(w), uint64_t(h), raster))
        return false;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    raster.fileHasAlpha = alpha;
    const heif_color_profile_type profileType = heif_image_handle_get_color_profile_type(handle.get());
    // Only these two types carry raw ICC bytes; an nclx profile leaves raster.icc untouched.
    if (profileType == heif_color_profile_type_prof || profileType == heif_color_profile_type_rICC) {
        const size_t len = heif_image_handle_get_raw_color_profile_size(handle.get());
        std::string icc(len, '\0');
        // An unreadable profile is not fatal: the picture is still decoded, without it.
        if (len > 0 &&
            heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code == heif_error_Ok)
            raster.icc = std::move(icc);
    }

    heif_image* rawImage = nullptr;
    err = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                            nullptr);
    std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (err.code != heif_error_Ok) {
        raster.reason = heifReason(err);
        return false;
    }
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The copy below trusts w and h from the handle, so the decoded plane must match them. For w =
    // 100 the stride must be at least 400.
    if (!plane || heif_image_get_width(image.get(), heif_channel_interleaved) != w ||
        heif_image_get_height(image.get(), heif_channel_interleaved) != h || stride < w * 4) {
        raster.reason = "HEIF image cannot be decoded";
        return false;
    }
    RasterAllocate(raster, w, h, RasterModel::RGB, true);
    // Rows are copied singly because stride may include padding: with w = 100 and stride 416, row
    // 2 starts at byte 832 and 400 bytes are taken.
    for (int y = 0; y < h; ++y)
        std::memcpy(raster.row(y), plane + size_t(y) * size_t(stride), size_t(w) * 4);
    // libheif fills alpha with 255 for images without an alpha plane.
    raster.hasAlpha = true;
    return true;
}

} // namespace sx
