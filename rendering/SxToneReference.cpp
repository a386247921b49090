// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxToneReference.h"

#include "SxBlend.h"
#include "SxGreyBlur.h"
#include "SxNoiseReference.h"

#include <memory>

namespace sx {

// Takes each pixel, builds its full-strength result and lets BlendPixelToward move between the two
// by amount. ImageColorizeReference builds that result with a first blend along the ramp, so two
// truncating blends run per pixel and their order decides the exact bytes. ImageAddGrainReference
// settles its map before it writes a pixel.
void ImageColorizeReference(ImageRgbaBytes* img, RgbaBytes colour, float amount) {
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            RgbaBytes p = ImageGetPixel(img, x, y);
            const float L = float(p.red + p.green + p.blue) / 765.0f;
            RgbaBytes ramp;
            float t;
            if (L <= 0.5f) {
                ramp = Rgba(255, 0, 0, 0);
                t = L + L;
            } else {
                ramp = Rgba(255, 255, 255, 255);
                // White is the starting point here, so t falls as L rises: L = 0.75 gives 0.5,
                // halfway from white to colour.
                t = (L - 0.5f) * -2.0f + 1.0f;
            }
            BlendPixelToward(&ramp, colour, t);
            // Done before the second blend, which then mixes two equal alphas.
            ramp.alpha = p.alpha;
            BlendPixelToward(&p, ramp, amount);
            ImageSetPixel(img, p, x, y);
        }
}

void ImageAddGrainReference(ImageRgbaBytes* img, const ImageGreyBytes* grain, int seed, float scale,
                            float detail, float amount) {
    std::unique_ptr<ImageGreyBytes> made;
    if (!grain) {
        made.reset(new ImageGreyBytes(img->width, img->height));
        GreyFillNoiseReference(made.get(), seed, scale, detail);
        GreyBlur(made.get(), made.get(), detail * 1.5f);
        grain = made.get();
    }
    if (grain->width < img->width || grain->height < img->height)
        return;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const RgbaBytes p = ImageGetPixel(img, x, y);
            const float e = float(GreyRow(grain, y)[x] - 127);
            auto add = [e](uint8_t c) {
                const int v = int(float(c) + e);
                return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            };
            RgbaBytes n{p.alpha, add(p.red), add(p.green), add(p.blue)};
            // The blend starts from the grained pixel, so its weight is the original's share:
            // amount 0.125 gives 0.875.
            BlendPixelToward(&n, p, 1.0f - amount);
            ImageSetPixel(img, n, x, y);
        }
}

} // namespace sx
