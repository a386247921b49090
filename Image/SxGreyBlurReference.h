// The box pass as its definition reads: every byte the edge-clamped mean of
// its (2n + 1)^2 square, summed directly. The running-sum SxGreyBoxBlur must
// match it bit for bit; the tests compare the two. Same contract as
// SxGreyBoxBlur.
#pragma once

#include "SxImage.h"

void SxGreyBoxBlurReference(SxImageGreyBytes* dst, const SxImageGreyBytes* src, float radius);
