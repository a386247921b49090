// SPDX-License-Identifier: GPL-3.0-or-later
// Tone operations of the old-photograph look: duotone recolouring, grain and
// a colour wash.
//
// Contract: each works in place on its image (SxImage.h layout: alpha, red,
// green, blue bytes, straight colours, rows top first without padding), in
// single precision in the order written, every float-to-int conversion
// truncating toward zero and every narrowing clamped to 0..255. Channel mixes
// are BlendPixelToward's (truncating, no rounding). Nothing is reported;
// only ImageAddGrain without a grain map allocates.
#pragma once

#include "SxImage.h"

namespace sx {

// Every pixel moves by amount toward a black - colour - white ramp of its own
// brightness L = (red + green + blue) / 765: L = 0 maps to black, 0.5 to
// colour, 1 to white, linearly between. The ramp's alpha is the pixel's own,
// so the colour's alpha has no influence. Amount 1 gives a pure duotone.
void ImageColorize(ImageRgbaBytes* img, RgbaBytes colour, float amount);

// Adds grey grain centred on 127 to red, green and blue (the same offset to
// all three), then moves the result back toward the original by 1 - amount.
// At amount 0.125 each colour becomes floor((grained + 7 * original) / 8).
// grain is read at (x, y) with its own row stride and must cover the image;
// a smaller map leaves the image unchanged. With grain null a map of the
// image's size is made from GreyFillNoise(seed, scale, detail) blurred by
// GreyBlur(detail * 1.5) and released again.
void ImageAddGrain(ImageRgbaBytes* img, const ImageGreyBytes* grain, int seed, float scale, float detail,
                   float amount);

// Every pixel, alpha included, moves toward colour by amount.
void ImageBlendColor(ImageRgbaBytes* img, RgbaBytes colour, float amount);

} // namespace sx
