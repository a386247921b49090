// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting, placement and point sampling between images of different sizes.
//
// Contract (on top of SxImage.h):
// - Rectangles are Rect in pixel units. Whole-pixel widths and heights are
//   the float difference truncated toward zero. Placements treat right and
//   bottom as inclusive: a column or row at exactly right or bottom is still
//   written unless it lies outside the destination image.
// - Destination spans are clipped to the destination image; pixels outside
//   the span keep their values. Nothing is reported. Only the bilinear
//   placement allocates: per-call tables of under 100 bytes per destination
//   column and thread (std::bad_alloc before any pixel is written).
// - src and dst must be different images (a placement reads pixels it may
//   already have written otherwise), except for ImageCopyRect.
// - Modes: ResampleBilinear (1), ResampleBicubic (2), ResampleBoxAverage
//   (3). Any other value makes ImageDrawRect write nothing and
//   ImageSample return all-zero.
// - All arithmetic is single precision and truncates toward zero unless a
//   function says otherwise; the exact order of operations is part of the
//   look, so do not "simplify" the formulas.
#pragma once

#include "SxGeometry.h"
#include "SxImage.h"

namespace sx {

// Rewrites rect as the largest rectangle of its aspect ratio that fits the
// size of bounds, centred in a box whose top-left corner is (0, 0) (the
// bounds' own left and top are ignored). Small rectangles are enlarged.
// Integer arithmetic, quotients truncated: 3000 x 4000 into 800 x 600 gives
// (175, 0, 625, 600). A rect of zero whole-pixel width or height is left as is.
void FitRectInRect(Rect* rect, const Rect* bounds);

// Fills dstRect of dst from srcRect of src. When the two rectangles have the
// same whole-pixel size this is ImageCopyRect (no resampling, any valid
// mode). Bilinear (and bicubic) map dstRect.left to srcRect.left and
// dstRect.right to srcRect.right and sample with ImageSample. Box average
// takes every whole source pixel touched by the destination pixel's footprint
// with weight 1 (at least one row and column when enlarging) and truncates
// the mean; it needs rectangles of positive size.
void ImageDrawRect(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect* srcRect, const Rect* dstRect,
                   ResampleMode mode);

// Copies srcRect (right and bottom inclusive, clipped to both images) so that
// its top-left lands on dstOrigin, truncated to whole pixels. src and dst may
// be the same image; overlapping areas are copied as if from a copy.
void ImageCopyRect(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect* srcRect,
                   const Point* dstOrigin);

// The colour of img at (x, y), pixel centres at whole numbers. Every tap is
// clamped into the image (edge pixels repeat); an empty image gives all-zero.
// Bilinear: three successive BlendPixelToward mixes, each truncating, so
// halfway between 0 and 255 gives 127. Bicubic: cubic convolution (a = -0.5)
// over 4 x 4 taps, rounded half up and clamped. Box average at a point: the
// pixel holding it, (int(x), int(y)) clamped. Alpha is treated like the colours.
RgbaBytes ImageSample(const ImageRgbaBytes* img, ResampleMode mode, float x, float y);

} // namespace sx
