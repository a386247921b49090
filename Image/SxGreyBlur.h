// SPDX-License-Identifier: GPL-3.0-or-later
// Box-filter blurs of grey maps whose cost does not depend on the radius.
//
// Contract (beyond SxImage.h): source and destination have the same width and
// height; they may be the same map. A box pass into a dst smaller than src
// writes nothing. Positions
// outside the map take the nearest edge value of the same row or column
// (clamp to edge), so a uniform map stays uniform. Nothing is reported;
// allocation failure propagates as std::bad_alloc.
#pragma once

#include "SxImage.h"

namespace sx {

// One square box pass of whole radius n = min(int(radius), int(width * 0.5 - 1)):
// every value becomes int(S / (2n + 1)^2), S the integer sum of the
// (2n + 1) x (2n + 1) square around it, the division in single precision and
// truncated. The limit uses the width only. n = 0 writes nothing: dst keeps
// its previous contents.
void GreyBoxBlur(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius);

// Two box passes of radius * 0.5 each: a triangular (tent) kernel. When the
// half radius truncates to 0 nothing is written.
void GreyBoxBlurTwice(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius);

// Blur with a fractional radius: the two-pass results of the neighbouring
// whole radii floor(radius) and ceil(radius), blended byte-wise with integer
// weights int(frac * 256) (rounded shift). Whole radii pair up, because each
// pass halves and truncates: 0 and 1 blur nothing, 2 and 3 give two 3 x 3
// passes, 4 and 5 two 5 x 5 passes, and so on. dst always ends up holding the
// (possibly unblurred) source, even where no pass writes anything.
void GreyBlur(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius);

} // namespace sx
