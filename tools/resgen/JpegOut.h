// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes the generator's opaque pictures (the paper textures) as JPEG.
//
// A paper is fine noise over soft tone: lossless PNG stores the noise at
// about 6 MB a texture and decodes slowly, while a JPEG at quality 92 with
// full-resolution chroma keeps it within 41 dB (luma PSNR) at a sixth
// of the size and decodes in a few tens of milliseconds. Fixed settings, so
// the same pixels always give the same bytes.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <vector>

namespace resgen {

inline constexpr int kTextureJpegQuality = 92;

// Empty on failure. Alpha, if any, is dropped: only opaque pictures go here.
std::vector<uint8_t> EncodeJpeg(const Image8& img, int quality = kTextureJpegQuality);

} // namespace resgen
