// SPDX-License-Identifier: GPL-3.0-or-later
// The old-photograph render both effects share, and its stages:
//
//   1. vignette: a soft ellipse mask, 255 in the middle of the picture;
//   2. photo layer: the photo recoloured through a black - ageColor - white
//      ramp, made partly transparent and masked by the vignette;
//   3. paper: flat ageColor, or the background and/or border stretched over
//      the picture (soft-light merged when both are set);
//   4. paper recolouring (textured paper only) - the one stage in which the
//      effects differ, described by PaperRecolour;
//   5. merge: photo over paper, or at half opacity and multiplied in;
//   6. grain from a grain map (SxGrainMap.h);
//   7. cut to the border's alpha.
//
// The stages are sequenced once, over a run of rows: a whole picture, a
// quadrant piece and a stripe of a banded render differ only in the rows
// they cover (and a piece in where the picture's vignette and textures
// fall). Every kernel maps each pixel to the same source position whichever
// rows it is given, so every form gives the same bytes for a pixel.
//
// The render works in place: the image holds the photo on entry and the
// finished picture on return, at the same size. Every temporary is freed
// before it returns; nothing is kept between calls unless the caller hands
// in a cache, and nothing is reported. No process-wide state is read or
// written: renders of different images may run at the same time.
// Parameters are the effect's slider values (0..1 by design); the affine
// maps from them to pipeline amounts are single precision and fixed here.
//
// Quadrants: with totalPieces other than 1 the image is quadrant `piece`
// (1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right) of a picture of
// size `whole`, and vignette and texture stretch are those of the whole
// picture. A piece outside 1..4, or a whole size that is not positive,
// leaves the image unchanged.
#pragma once

#include "SxEllipse.h"
#include "SxGeometry.h"
#include "SxImage.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace sx {

class AgedPhotoCache;

// Step 4: the textured paper moves by rampAmount toward a black - rampColour
// - white ramp of its own brightness, then, alpha included, toward
// washColour by (1 - textureStrength) * 0.85.
struct PaperRecolour {
    RgbaBytes rampColour;
    float rampAmount;
    RgbaBytes washColour;
};

// Everything a render reads.
struct AgedPhotoLook {
    RgbaBytes ageColor;                 // photo ramp and flat paper
    float strength;                     // photo recolouring: 0.75 * strength + 0.25
    float imageFade;                    // photo alpha kept: 1 - ((1 - imageFade) * 0.65 + 0.05)
    float imageFadeOut;                 // vignette half-axes: (0.95 * imageFadeOut + 0.25) * size
    float textureStrength;              // paper wash: (1 - textureStrength) * 0.85
    int mergeStyle;                     // 0 over; other: half opacity, then multiply
    const ImageRgbaBytes* background;   // any size, or null
    const ImageRgbaBytes* border;       // any size, or null: also cuts the result
    PaperRecolour paper;
    // The textures' content generations (SxTexture.h), by which a cache
    // knows them; 0: unknown, and a cache keeps nothing made from it.
    uint64_t backgroundGeneration = 0;
    uint64_t borderGeneration = 0;
};

// Tintaglow's paper: a full ageColor duotone washed toward ageColor.
PaperRecolour TintaglowPaperRecolour(RgbaBytes ageColor);
// Antique's paper: ramp amount 0.75 * paperAge + 0.25; wash colour opaque
// mid-grey (127) moved toward paperAgeColor by paperAge, alpha included.
PaperRecolour AntiquePaperRecolour(RgbaBytes paperAgeColor, float paperAge);

// The whole render. grain: a map covering the image, read from its top-left
// corner (null, or smaller than the image: no grain); docScale only reaches
// the grain operation, where a given map makes it irrelevant. With a cache
// (SxAgedPhotoCache.h) the render reuses and keeps what the parameters it
// depends on leave unchanged; the bytes are the same. Without one, a whole
// picture is rendered in stripes (AgedPhotoRenderInStripes), a piece in
// one run of rows. AgedPhotoContext (SxAgedPhotoContext.h) supplies grain
// map and cache.
//
// stripesDone, when given, is told each run of rows [first, end) of a whole
// picture's render (no cache, no quadrant) as soon as it is final, from any
// of the pool's threads; the stripes are taken from the top in turn, so the
// rows become final roughly in order. Other forms tell it nothing.
using StripesDone = std::function<void(int first, int end)>;
void AgedPhotoRender(ImageRgbaBytes* image, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                     float docScale, int piece, int totalPieces, Size whole, AgedPhotoCache* cache = nullptr,
                     const StripesDone& stripesDone = {});

// The same render without a cache, each stage over all the image's rows in
// turn: the reference the banded render is checked against.
void AgedPhotoRenderWhole(ImageRgbaBytes* image, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                          float docScale, int piece, int totalPieces, Size whole);

// A whole picture's render (no quadrant) taking stripeRows rows at a time
// through every stage, each band of the thread pool reusing stripe-sized
// buffers: the same bytes as AgedPhotoRenderWhole. AgedPhotoRender uses
// it without a cache; the stripe height is a parameter for the tests.
void AgedPhotoRenderInStripes(ImageRgbaBytes* image, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                              float docScale, int stripeRows, const StripesDone& stripesDone = {});

// The rectangle at (left, top), of region's size, of a whole picture (no
// quadrant) pictureWidth x pictureHeight: region holds those pixels of the
// photo on entry and, on return, the bytes the whole picture's render gives
// them (grain: the whole picture's map). Every stage maps a pixel from its
// own position alone (no blur or neighbourhood), so a region needs nothing
// around it. False, leaving the region unchanged, when it does not lie in
// the picture or moving the picture by whole pixels would not keep the
// kernels' coordinates exact.
bool AgedPhotoRenderRegion(ImageRgbaBytes* region, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                           float docScale, int left, int top, int pictureWidth, int pictureHeight);

// The stages, for the render and its tests. w and h are the image's size.

// Step 1's ellipse (prepared by EllipseDrawMask): centred on the whole
// picture, in the piece's own pixel coordinates.
Ellipse AgedPhotoVignetteEllipse(float imageFadeOut, int w, int h, int piece, int totalPieces, Size whole);

// Step 2 on a copy of the photo.
void AgedPhotoMakePhotoLayer(ImageRgbaBytes* layer, const AgedPhotoLook& look,
                             const ImageGreyBytes* vignetteMask);

// The source rectangle of a texture of texW x texH for this piece: the
// full rectangle for a whole picture, else the piece's share.
Rect AgedPhotoTextureRect(int texW, int texH, int w, int h, int piece, int totalPieces, Size whole);

// Step 3 into the image; returns the border's alpha stretched to the image
// (null without a border). Requires a background or a border. With a
// background alone the image is drawn over: an empty background leaves it
// as it was.
std::unique_ptr<ImageGreyBytes> AgedPhotoDrawPaper(ImageRgbaBytes* image, const AgedPhotoLook& look,
                                                   int piece, int totalPieces, Size whole);

// Step 4.
void AgedPhotoRecolourPaper(ImageRgbaBytes* image, const PaperRecolour& paper, float textureStrength);

// Step 5; photoLayer is changed (its alpha halved) for mergeStyle != 0.
void AgedPhotoMerge(ImageRgbaBytes* image, ImageRgbaBytes* photoLayer, int mergeStyle);

// Step 7: mask 255 keeps the pixel, 0 makes it transparent black, anything
// between becomes its alpha.
void AgedPhotoCutToBorder(ImageRgbaBytes* image, const ImageGreyBytes* borderMask);

} // namespace sx
