// SPDX-License-Identifier: GPL-3.0-or-later
// Alpha operations: masking and fading an image's alpha, and placing an
// image's alpha channel into a grey map.
//
// Contract: images and maps use the SxImage.h layout (rows top first without
// padding; pixels alpha, red, green, blue). Each works in place on its first
// argument, in single precision, truncating toward zero; colour channels are
// never touched. Nothing is reported; only the bilinear placement allocates
// (per-call tables, as ImageDrawRect's).
#pragma once

#include "SxGeometry.h"
#include "SxImage.h"

namespace sx {

// alpha := int(alpha * (m / 255)) with m the map byte at the same index.
// map must have the image's width and height; otherwise nothing changes.
void ImageMaskAlpha(ImageRgbaBytes* img, const ImageGreyBytes* map);

// alpha := int(alpha * (1 - fade)), clamped: fade 0.5 turns 255 into 127.
void ImageFadeAlpha(ImageRgbaBytes* img, float fade);

// The grey-map form of ImageDrawRect: the alpha of srcRect of src,
// resampled into dstRect of map (right and bottom inclusive, clipped to the
// map; bytes outside are not touched). Rectangles of the same whole-pixel size
// copy one to one (source pixels only, for every mode). Modes: 0 nearest,
// ResampleBilinear and ResampleBicubic through ImageSample,
// ResampleBoxAverage (whole source pixels, outside ones counting as 0,
// truncated mean; rectangles of positive size). Other modes write nothing.
void GreyDrawAlphaRect(ImageGreyBytes* map, const ImageRgbaBytes* src, const Rect* srcRect,
                       const Rect* dstRect, int mode);

} // namespace sx
