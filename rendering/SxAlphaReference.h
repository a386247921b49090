// SPDX-License-Identifier: GPL-3.0-or-later
// Masking and fading alpha one pixel at a time, as SxAlpha.h defines them.
// The tuned ImageMaskAlpha and ImageFadeAlpha (four pixels at a time)
// must match them bit for bit; the tests compare the two. Same contract as
// SxAlpha.h. (GreyDrawAlphaRect is checked against the alpha of
// ImageDrawRectReference.)
#pragma once

#include "SxImage.h"

namespace sx {

void ImageMaskAlphaReference(ImageRgbaBytes* img, const ImageGreyBytes* map);
void ImageFadeAlphaReference(ImageRgbaBytes* img, float fade);

} // namespace sx
