// Masking and fading alpha one pixel at a time, as SxAlpha.h defines them.
// The tuned SxImageMaskAlpha and SxImageFadeAlpha (four pixels at a time)
// must match them bit for bit; the tests compare the two. Same contract as
// SxAlpha.h. (SxGreyDrawAlphaRect is checked against the alpha of
// SxImageDrawRectReference.)
#pragma once

#include "SxImage.h"

void SxImageMaskAlphaReference(SxImageRgbaBytes* img, const SxImageGreyBytes* map);
void SxImageFadeAlphaReference(SxImageRgbaBytes* img, float fade);
