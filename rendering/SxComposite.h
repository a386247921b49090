// SPDX-License-Identifier: GPL-3.0-or-later
// Merges of one image onto another: soft light and multiply.
//
// Contract: images use the SxImage.h layout (alpha, red, green, blue bytes,
// straight colours, rows top first without padding). Both walk the size of
// base and write dst, which may be base itself and must be at least as large
// (a smaller dst leaves everything unchanged). layer should match base; where
// it is smaller, positions outside it read as all-zero. Nothing allocates and
// nothing is reported; every result stays within 0..255 by construction.
#pragma once

#include "SxImage.h"

namespace sx {

// Soft light, (1 - b) * multiply + b * screen weighted by the base b, in
// integer arithmetic with the rounded shift form of division by 255:
// D(v) = (t + (t >> 8)) >> 8, t = v + 128. Colours from the merge, alpha from
// layer. Layer 0 on base 200 gives 157, layer 255 on base 200 gives 243.
void ImageSoftLight(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer);

// dst moves toward base x layer by layer.alpha / 255 (BlendPixelToward,
// all four channels). The product divides by 256, not 255, so it never
// exceeds 254; its alpha is base's. Layer 100 (opaque) on 200 gives 78; a
// transparent layer leaves dst unchanged.
void ImageMultiply(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer);

} // namespace sx
