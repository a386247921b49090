// The merges written for clarity, one pixel at a time through the checked
// pixel accessors. The tuned SxImageSoftLight and SxImageMultiply (a table,
// several pixels at a time) must match them bit for bit; the tests compare
// the two. Same contract as SxComposite.h.
#pragma once

#include "SxImage.h"

void SxImageSoftLightReference(SxImageRgbaBytes* dst, const SxImageRgbaBytes* base,
                               const SxImageRgbaBytes* layer);
void SxImageMultiplyReference(SxImageRgbaBytes* dst, const SxImageRgbaBytes* base,
                              const SxImageRgbaBytes* layer);
