// SPDX-License-Identifier: GPL-3.0-or-later
// Internal: the bilinear placement kernels behind ImageDrawRect (mode
// ResampleBilinear) and the grey-map form GreyDrawAlphaRect.
//
// Contract: the caller has done the argument checks and clipping of the
// placement — x0..x1 and y0..y1 are the inclusive destination span, already
// inside the destination, with x0 <= x1 and y0 <= y1, and src is not empty.
// Every destination pixel of the span becomes ImageSample(src,
// ResampleBilinear, sx, sy) (its alpha, for the grey map) with sx and sy
// mapped from the column and row exactly as ImageDrawRect states, bit for
// bit; nothing outside the span is touched. src must not be the destination.
// Rows are split over the Parallel pool; the bytes do not depend on the
// thread count. Each call allocates its column table and every band's two
// scratch rows up front (under 100 bytes per destination column and thread);
// running out of memory throws std::bad_alloc before any pixel is written.
#pragma once

#include "SxGeometry.h"
#include "SxImage.h"

namespace sx {

void DrawBilinearSpan(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect& S, const Rect& D, int x0,
                      int y0, int x1, int y1);

void GreyDrawAlphaBilinearSpan(ImageGreyBytes* map, const ImageRgbaBytes* src, const Rect& S, const Rect& D,
                               int x0, int y0, int x1, int y1);

} // namespace sx
