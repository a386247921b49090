// SPDX-License-Identifier: GPL-3.0-or-later
// The duotone and the grain written for clarity, one pixel at a time as
// SxTone.h defines them, with no tables. The tuned ImageColorize and
// ImageAddGrain must match them bit for bit; the tests compare the two.
// Same contract as SxTone.h.
#pragma once

#include "SxImage.h"

namespace sx {

void ImageColorizeReference(ImageRgbaBytes* img, RgbaBytes colour, float amount);
void ImageAddGrainReference(ImageRgbaBytes* img, const ImageGreyBytes* grain, int seed, float scale,
                            float detail, float amount);

} // namespace sx
