// The vignette mask written for clarity: every pixel's distance taken on its
// own with SxEllipseDistance, then the falloff step by step. The tuned
// SxEllipseDrawMask (shared terms, mirrored rows and columns, SIMD) must
// match it bit for bit; the tests compare the two. Same contract as
// SxEllipseDrawMask.
#pragma once

#include "SxEllipse.h"

void SxEllipseDrawMaskReference(SxEllipse& e, SxImageGreyBytes& map, bool invert);
