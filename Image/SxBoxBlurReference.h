// SPDX-License-Identifier: GPL-3.0-or-later
// Plain forms of the box blur and the sharpening, written for clarity: the
// blur as a per-pixel window mean, the sharpening as its four passes in their
// defining order (copy, two blurs, blend, unsharp pass). The tuned kernels in
// SxBoxBlur.cpp must match them bit for bit; the tests compare the two on
// random images. Same contract as SxBoxBlur.h, except that the sharpening
// needs src and dst of the same size.
#pragma once

#include "SxImage.h"

namespace sx {

void ImageBoxBlurReference(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float radius);
void ImageSharpenReference(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float amount, float radius);

} // namespace sx
