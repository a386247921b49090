// SPDX-License-Identifier: GPL-3.0-or-later
// The plain per-pixel form of ImageDrawRect: one ImageSample or one
// bounds-checked box sum per destination pixel, nothing hoisted. It defines
// the results; the tuned kernel in SxResample.cpp must match it bit for bit
// (the tests compare the two on random images). Same contract as SxResample.h.
#pragma once

#include "SxGeometry.h"
#include "SxImage.h"

namespace sx {

void ImageDrawRectReference(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect* srcRect,
                            const Rect* dstRect, ResampleMode mode);

} // namespace sx
