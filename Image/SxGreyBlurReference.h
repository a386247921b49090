// SPDX-License-Identifier: GPL-3.0-or-later
// The box pass as its definition reads: every byte the edge-clamped mean of
// its (2n + 1)^2 square, summed directly. The running-sum GreyBoxBlur must
// match it bit for bit; the tests compare the two. Same contract as
// GreyBoxBlur.
#pragma once

#include "SxImage.h"

namespace sx {

void GreyBoxBlurReference(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius);

} // namespace sx
