// The multiply merge written for clarity, one pixel at a time through the
// checked pixel accessors. The tuned SxImageMultiply (SSE2, four pixels at a
// time) must match it bit for bit; the tests compare the two on random
// images. Same contract as SxImageMultiply.
#pragma once

#include "SxImage.h"

void SxImageMultiplyReference(SxImageRgbaBytes* dst, const SxImageRgbaBytes* base,
                              const SxImageRgbaBytes* layer);
