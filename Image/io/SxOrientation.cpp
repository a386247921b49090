// SPDX-License-Identifier: GPL-3.0-or-later
// EXIF orientation: reading the tag (libexif) and turning the pixels.
#include "SxRaster.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <string>

namespace sx {

int ExifOrientation(const uint8_t* data, size_t size) {
    if (!data || size < 8 || size > 0xFFFFFF)
        return 1;
    // libexif wants the "Exif\0\0" header that JPEG's APP1 carries; PNG's eXIf
    // chunk holds the bare TIFF structure.
    std::string block;
    if (std::memcmp(data, "Exif\0\0", 6) != 0) {
        block.assign("Exif\0\0", 6);
        block.append(reinterpret_cast<const char*>(data), size);
        data = reinterpret_cast<const uint8_t*>(block.data());
        size = block.size();
    }
    ExifData* exif = exif_data_new();
    if (!exif)
        return 1;
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, data, unsigned(size));
    int orientation = 1;
    if (ExifEntry* e = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
        if (e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->data && e->size >= 2) {
            const int v = exif_get_short(e->data, exif_data_get_byte_order(exif));
            if (v >= 1 && v <= 8)
                orientation = v;
        }
    }
    exif_data_unref(exif);
    return orientation;
}

ImageRgbaBytes* ImageApplyOrientation(const ImageRgbaBytes* src, int orientation) {
    const ptrdiff_t w = src->width, h = src->height;
    const bool swap = orientation >= 5 && orientation <= 8;
    auto* dst = new ImageRgbaBytes(int(swap ? h : w), int(swap ? w : h));
    const ptrdiff_t ow = dst->width;
    // Source pixel (x, y) lands at origin + x * dx + y * dy in the output.
    ptrdiff_t origin = 0, dx = 1, dy = ow;
    switch (orientation) {
    case 2: // mirrored left-right
        origin = w - 1, dx = -1, dy = ow;
        break;
    case 3: // turned 180 degrees
        origin = (h - 1) * ow + w - 1, dx = -1, dy = -ow;
        break;
    case 4: // mirrored top-bottom
        origin = (h - 1) * ow, dx = 1, dy = -ow;
        break;
    case 5: // transposed
        origin = 0, dx = ow, dy = 1;
        break;
    case 6: // stored turned 90 degrees anticlockwise: turn clockwise
        origin = h - 1, dx = ow, dy = -1;
        break;
    case 7: // transversed
        origin = (w - 1) * ow + h - 1, dx = -ow, dy = -1;
        break;
    case 8: // stored turned 90 degrees clockwise: turn anticlockwise
        origin = (w - 1) * ow, dx = -ow, dy = 1;
        break;
    default:
        break;
    }
    RgbaBytes* out = dst->pixels;
    for (ptrdiff_t y = 0; y < h; ++y) {
        const RgbaBytes* row = ImageRow(src, int(y));
        RgbaBytes* o = out + origin + y * dy;
        for (ptrdiff_t x = 0; x < w; ++x, o += dx)
            *o = row[x];
    }
    return dst;
}

} // namespace sx
