// The grain map both effects' renders read: one map for the whole process,
// rebuilt as a whole (never edited) whenever the size of the next picture
// changes hands - a new photograph's preview, the full-resolution render of
// an export and the return to preview size. Null until the first rebuild.
//
// Main thread only: a rebuild must not overlap a render.
#pragma once

#include "SxGeometry.h"
#include "SxImage.h"

// The current map, or null. Owned here.
const SxImageGreyBytes* SxSharedGrainImage();

// Replaces the map with one of size (each side truncated toward zero):
// noise of seed 0 and scale 6 at detail = longer side / 2024, blurred by
// detail * 1.5, so the grain looks the same relative to the picture at any
// size. A side that is negative or not a number counts as 0.
void SxCreateSharedGrainImage(SxSize size);

// Frees the map (null again). For tests and shutdown.
void SxDropSharedGrainImage();
