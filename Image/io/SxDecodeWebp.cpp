// SPDX-License-Identifier: GPL-3.0-or-later
// WebP through libwebp, straight into the final layout (premultiplied ARGB).
#include "SxRaster.h"

#include <webp/decode.h>

namespace sx {

// The header is read before any pixel memory is allocated, so animated files and refused sizes
// cost no allocation. A false return after that point leaves the raster allocated, possibly partly
// filled.
bool DecodeWebp(const uint8_t* data, size_t size, Raster& raster) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        raster.reason = "WebP decoder is unavailable";
        return false;
    }
    const VP8StatusCode status = WebPGetFeatures(data, size, &config.input);
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) {
        raster.reason = "file is truncated";
        return false;
    }
    if (status != VP8_STATUS_OK) {
        raster.reason = "WebP data is corrupt";
        return false;
    }
    if (config.input.has_animation) {
        raster.reason = "animated WebP is not supported";
        return false;
    }
    if (!RasterCheckSize(uint64_t(config.input.width), uint64_t(config.input.height), raster))
        return false;
    raster.fileHasAlpha = config.input.has_alpha != 0;
    RasterAllocate(raster, config.input.width, config.input.height, RasterModel::ARGB,
                   config.input.has_alpha != 0);
    raster.premultiplied = true;
    // The lower-case rgb in libwebp's mode name means premultiplied; MODE_ARGB would give straight
    // alpha and contradict the flag set above.
    config.output.colorspace = MODE_Argb; // alpha first, premultiplied
    // libwebp writes into the raster's own rows and doesn't take ownership of them.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = raster.row(0);
    // Rows must lie back to back without padding: 100 x 50 pixels give a stride of 400 and a size
    // of 20000 bytes.
    config.output.u.RGBA.stride = raster.width * 4;
    config.output.u.RGBA.size = size_t(raster.width) * 4 * size_t(raster.height);
    const VP8StatusCode decoded = WebPDecode(data, size, &config);
    // Runs before the status is checked, so failures release too; external pixels are left alone.
    WebPFreeDecBuffer(&config.output);
    // A complete header can precede cut-off pixel data, so truncation can first show here.
    if (decoded == VP8_STATUS_NOT_ENOUGH_DATA) {
        raster.reason = "file is truncated";
        return false;
    }
    if (decoded != VP8_STATUS_OK) {
        raster.reason = "WebP data is corrupt";
        return false;
    }
    return true;
}

} // namespace sx
