// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxAlphaReference.h"

namespace sx {

// Plain per-pixel versions of the alpha mask and fade, kept free of tables and vectors so that
// each result follows directly from its formula.
void ImageMaskAlphaReference(ImageRgbaBytes* img, const ImageGreyBytes* map) {
    if (map->width != img->width || map->height != img->height)
        return;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            RgbaBytes p = ImageGetPixel(img, x, y);
            p.alpha = uint8_t(int(float(p.alpha) * (float(GreyRow(map, y)[x]) / 255.0f)));
            ImageSetPixel(img, p, x, y);
        }
}

void ImageFadeAlphaReference(ImageRgbaBytes* img, float fade) {
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            RgbaBytes p = ImageGetPixel(img, x, y);
            // Unlike the mask's factor, 1 - fade can leave 0..1, so this result needs the clamp.
            const int v = int(float(p.alpha) * (1.0f - fade));
            p.alpha = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            ImageSetPixel(img, p, x, y);
        }
}

} // namespace sx
