// SPDX-License-Identifier: GPL-3.0-or-later
// RGBA box blur and the unsharp-mask sharpening built on it.
//
// Contract (on top of SxImage.h):
// - Only the area common to src and dst (the smaller width and height) is
//   read and written; the rest of dst keeps its values.
// - src and dst may be the same image; the result is as if src were copied
//   first.
// - Single precision, truncating toward zero; radius and amount must be
//   finite and non-negative. Nothing is reported; allocation failure
//   propagates as std::bad_alloc.
#pragma once

#include "SxImage.h"

namespace sx {

// Mean of each channel (alpha included) over a 2r x 2r window, r =
// int(radius + 0.5): columns x - r + 1 ... x + r and rows y - r + 1 ... y + r,
// i.e. r pixels right and down but only r - 1 left and up. Positions outside
// the image are left out of the mean, not counted as black. Running sums
// make the cost independent of r. radius < 1 copies src.
void ImageBoxBlur(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float radius);

// Unsharp mask: each of red, green and blue becomes int(P + (P - Q) * amount),
// clamped, where P is the source pixel and Q its blur; alpha is the source's.
// A fractional radius blurs with a mix of the blurs at radius and at
// ceil(radius), weighted by the fraction. Amount 0.65 and radius 1 is the
// preview's crispening after reduction.
void ImageSharpen(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float amount, float radius);

} // namespace sx
