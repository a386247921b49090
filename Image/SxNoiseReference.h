// SPDX-License-Identifier: GPL-3.0-or-later
// The grain fill computed pixel by pixel exactly as the formula reads: every
// lattice value hashed where it is used, nothing shared between rows or
// columns. The tuned GreyFillNoise must match it bit for bit; the tests
// compare the two. Several times slower. Same contract as GreyFillNoise.
#pragma once

#include "SxImage.h"

namespace sx {

void GreyFillNoiseReference(ImageGreyBytes* map, int seed, float scale, float detail);

} // namespace sx
