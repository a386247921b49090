// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxAgedPhotoCache.h"

#include "SxAgedPhoto.h"

#include <bit>

namespace sx {

namespace {

// Keys hold float bit patterns, so == is exact and total: a NaN matches itself instead of missing
// on each call, while 0.0f and -0.0f (0x80000000) count as different and merely cost a redraw.
uint32_t bitsOf(float v) {
    return std::bit_cast<uint32_t>(v);
}
uint64_t bitsOf(double v) {
    return std::bit_cast<uint64_t>(v);
}

bool hasSize(const ImageRgbaBytes* img, int w, int h) {
    return img && img->width == w && img->height == h;
}

} // namespace

void AgedPhotoCache::Clear() {
    vignette_.reset();
    rawPaper_.reset();
    borderMask_.reset();
    recolouredPaper_.reset();
    photoLayer_.reset();
}

size_t AgedPhotoCache::ByteCount() const {
    size_t bytes = 0;
    for (const auto* img : {rawPaper_.get(), recolouredPaper_.get(), photoLayer_.get()})
        if (img)
            bytes += size_t(img->width) * size_t(img->height) * sizeof(RgbaBytes);
    for (const auto* map : {vignette_.get(), borderMask_.get()})
        if (map)
            bytes += map->byteCount();
    return bytes;
}

const ImageGreyBytes* AgedPhotoCache::VignetteMask(const Ellipse& e, int w, int h) {
    const VignetteKey key{bitsOf(e.center.x),
                          bitsOf(e.center.y),
                          bitsOf(e.radius.x),
                          bitsOf(e.radius.y),
                          bitsOf(e.angle),
                          bitsOf(e.innerRadius),
                          w,
                          h};
    // The pointer is tested as well as the key because Clear frees the mask but leaves
    // vignetteKey_ at its old value.
    if (vignette_ && key == vignetteKey_)
        return vignette_.get();
    // Freed before the new mask is allocated, so the two are never held at once.
    vignette_.reset();
    auto mask = std::make_unique<ImageGreyBytes>(w, h);
    // The key was taken from e as passed in; drawing works on a copy, which leaves the caller's
    // ellipse alone.
    Ellipse ellipse = e;
    EllipseDrawMask(ellipse, *mask, true);
    vignette_ = std::move(mask);
    vignetteKey_ = key;
    return vignette_.get();
}

AgedPhotoCache::Paper AgedPhotoCache::TexturedPaper(const AgedPhotoLook& look, int w, int h, int piece,
                                                    int totalPieces, Size whole) {
    const ImageRgbaBytes* bg = look.background;
    // An empty background counts here only without a border; with one, the paper is still kept.
    const bool emptyBackgroundAlone = !look.border && bg && (bg->width <= 0 || bg->height <= 0);
    const bool unknownTexture =
        (bg && look.backgroundGeneration == 0) || (look.border && look.borderGeneration == 0);
    if (emptyBackgroundAlone || unknownTexture)
        return Paper{nullptr, nullptr};

    PlacementKey placement;
    if (bg) {
        placement.background = true;
        placement.backgroundGeneration = look.backgroundGeneration;
        placement.backgroundWidth = bg->width;
        placement.backgroundHeight = bg->height;
    }
    if (look.border) {
        placement.border = true;
        placement.borderGeneration = look.borderGeneration;
        placement.borderWidth = look.border->width;
        placement.borderHeight = look.border->height;
    }
    placement.w = w;
    placement.h = h;
    placement.piece = piece;
    placement.totalPieces = totalPieces;
    placement.wholeWidth = whole.width;
    placement.wholeHeight = whole.height;

    // Two levels: a placement change redoes both blocks, while a new textureStrength alone skips
    // this one and recolours the kept raw paper without stretching the textures again.
    if (!rawPaper_ || !(placement == placementKey_)) {
        // Derived from the old raw paper. Dropping it forces the recolouring below even when
        // recolourKey_ still matches.
        recolouredPaper_.reset();
        borderMask_.reset();
        if (!hasSize(rawPaper_.get(), w, h)) {
            rawPaper_.reset();
            rawPaper_ = std::make_unique<ImageRgbaBytes>(w, h);
        }
        borderMask_ = AgedPhotoDrawPaper(rawPaper_.get(), look, piece, totalPieces, whole);
        placementKey_ = placement;
    }

    const RecolourKey recolour{RgbaWord(look.paper.rampColour), RgbaWord(look.paper.washColour),
                               bitsOf(look.paper.rampAmount), bitsOf(look.textureStrength)};
    if (!recolouredPaper_ || !(recolour == recolourKey_)) {
        // A buffer that survives to this point is already w x h, since a size change alters the
        // placement key and drops it above.
        if (!recolouredPaper_)
            recolouredPaper_ = std::make_unique<ImageRgbaBytes>(w, h);
        // Recolouring works in place, so it starts from a fresh copy; otherwise successive slider
        // steps would accumulate and rawPaper_ would be lost.
        ImageCopyPixels(recolouredPaper_.get(), rawPaper_.get());
        AgedPhotoRecolourPaper(recolouredPaper_.get(), look.paper, look.textureStrength);
        recolourKey_ = recolour;
    }
    // The cache keeps ownership: a later call with other parameters may overwrite or free both
    // images, and Clear frees them.
    return Paper{recolouredPaper_.get(), borderMask_.get()};
}

ImageRgbaBytes* AgedPhotoCache::PhotoLayer(int w, int h) {
    // On a size match the buffer still holds the previous render's pixels, so the caller must fill
    // it before reading.
    if (!hasSize(photoLayer_.get(), w, h)) {
        photoLayer_.reset();
        photoLayer_ = std::make_unique<ImageRgbaBytes>(w, h);
    }
    return photoLayer_.get();
}

} // namespace sx
