// The grain fill computed pixel by pixel exactly as the formula reads: every
// lattice value hashed where it is used, nothing shared between rows or
// columns. The tuned SxGreyFillNoise must match it bit for bit; the tests
// compare the two. Several times slower. Same contract as SxGreyFillNoise.
#pragma once

#include "SxImage.h"

void SxGreyFillNoiseReference(SxImageGreyBytes* map, int seed, float scale, float detail);
