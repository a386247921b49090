// SPDX-License-Identifier: GPL-3.0-or-later
// The vignette mask written for clarity: every pixel's distance taken on its
// own with EllipseDistance, then the falloff step by step. The tuned
// EllipseDrawMask (shared terms, mirrored rows and columns, SIMD) must
// match it bit for bit; the tests compare the two. Same contract as
// EllipseDrawMask.
#pragma once

#include "SxEllipse.h"

namespace sx {

void EllipseDrawMaskReference(Ellipse& e, ImageGreyBytes& map, bool invert);

} // namespace sx
