// The plain per-pixel form of SxImageDrawRect: one SxImageSample or one
// bounds-checked box sum per destination pixel, nothing hoisted. It defines
// the results; the tuned kernel in SxResample.cpp must match it bit for bit
// (the tests compare the two on random images). Same contract as SxResample.h.
#pragma once

#include "SxGeometry.h"
#include "SxImage.h"

void SxImageDrawRectReference(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src, const SxRect* srcRect,
                              const SxRect* dstRect, SxResampleMode mode);
