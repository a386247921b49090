// SPDX-License-Identifier: GPL-3.0-or-later
// The merges written for clarity, one pixel at a time through the checked
// pixel accessors. The tuned ImageSoftLight and ImageMultiply (a table,
// several pixels at a time) must match them bit for bit; the tests compare
// the two. Same contract as SxComposite.h.
#pragma once

#include "SxImage.h"

namespace sx {

void ImageSoftLightReference(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer);
void ImageMultiplyReference(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer);

} // namespace sx
