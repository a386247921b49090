// The duotone and the grain written for clarity, one pixel at a time as
// SxTone.h defines them, with no tables. The tuned SxImageColorize and
// SxImageAddGrain must match them bit for bit; the tests compare the two.
// Same contract as SxTone.h.
#pragma once

#include "SxImage.h"

void SxImageColorizeReference(SxImageRgbaBytes* img, SxRgbaBytes colour, float amount);
void SxImageAddGrainReference(SxImageRgbaBytes* img, const SxImageGreyBytes* grain, int seed, float scale,
                              float detail, float amount);
