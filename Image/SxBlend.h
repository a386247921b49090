// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel blends: the linear mix toward a colour and source-over compositing,
// per pixel and over whole images. Both work in place on the destination.
// The whole-image forms walk dst and read the second image at the same
// position; it must be at least as large as dst.
#pragma once

#include "SxImage.h"

namespace sx {

// Each of the four channels moves toward colour by t, in single precision,
// truncated (not rounded) and clamped: 100 toward 201 by 0.5 gives 150.
// t outside 0..1 extrapolates.
inline void BlendPixelToward(RgbaBytes* px, RgbaBytes colour, float t) {
    const float u = 1.0f - t;
    auto mix = [u, t](uint8_t a, uint8_t b) -> uint8_t {
        const int n = int(float(a) * u + float(b) * t);
        return uint8_t(n < 0 ? 0 : (n > 255 ? 255 : n));
    };
    px->alpha = mix(px->alpha, colour.alpha);
    px->red = mix(px->red, colour.red);
    px->green = mix(px->green, colour.green);
    px->blue = mix(px->blue, colour.blue);
}

// Standard source-over for straight colours, in double precision; colours
// rounded half up, alpha truncated. Both alphas 0 give all-zero.
inline void CompositePixelOver(RgbaBytes* px, RgbaBytes colour) {
    const int sA = colour.alpha;
    const int dA = px->alpha;
    const double A = dA + double((255 - dA) * sA) / 255.0;
    if (A == 0.0) {
        *px = RgbaBytes{0, 0, 0, 0};
        return;
    }
    const double inv = 1.0 / A;
    const double keep = A - sA;
    px->alpha = uint8_t(int(A));
    px->red = uint8_t(int((px->red * keep + colour.red * sA) * inv + 0.5));
    px->green = uint8_t(int((px->green * keep + colour.green * sA) * inv + 0.5));
    px->blue = uint8_t(int((px->blue * keep + colour.blue * sA) * inv + 0.5));
}

void ImageBlendToward(ImageRgbaBytes* dst, const ImageRgbaBytes* other, float t);
void ImageCompositeOver(ImageRgbaBytes* dst, const ImageRgbaBytes* src);

} // namespace sx
