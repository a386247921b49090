// SPDX-License-Identifier: GPL-3.0-or-later
// What renders of the old-photograph look own: the grain map for the size
// of the picture they render, and for previews the stages a slider step
// leaves unchanged (SxAgedPhotoCache.h). A render reads and writes only its
// image, its look's textures (read) and its context, so renders on separate
// contexts may run at the same time on different threads - the preview on
// the effect's context while an export renders on its own.
//
// Contract:
// - Nothing needs preparing: the grain map is made on the first render of a
//   size and kept until a render of another size (the map depends only on
//   the size, so any context gives the same bytes for the same picture).
// - Preview keeps stage outputs keyed by what they are made from (textures
//   by content generation), Export keeps only the grain map and renders a
//   whole picture in stripes; both give the same bytes.
// - One render at a time on one context; a context is not shared between
//   threads. Clear gives every kept byte back; nothing else is needed to
//   keep the renders right.
// - A piece (quadrant) reads the grain of the whole picture at its own
//   place, so the pieces carry the whole picture's grain.
#pragma once

#include "SxAgedPhoto.h"
#include "SxAgedPhotoCache.h"
#include "SxGeometry.h"
#include "SxImage.h"

#include <memory>

namespace sx {

class AgedPhotoContext {
  public:
    enum class Purpose { Preview, Export };

    explicit AgedPhotoContext(Purpose purpose) : purpose_(purpose) {}
    AgedPhotoContext(const AgedPhotoContext&) = delete;
    AgedPhotoContext& operator=(const AgedPhotoContext&) = delete;

    // AgedPhotoRender of image with the grain of its picture: the image
    // itself (totalPieces 1) or the whole picture of size whole.
    void Render(ImageRgbaBytes* image, const AgedPhotoLook& look, float docScale, int piece = 1,
                int totalPieces = 1, Size whole = Size{0, 0});

    // The grain map of a width x height picture (MakeGrainMap), made now
    // unless it is the one kept; it stays valid until the next call for
    // another size or Clear.
    const ImageGreyBytes* GrainMap(int width, int height);

    // Told of each run of rows of an Export render of a whole picture as
    // soon as it is final (AgedPhotoRender's stripesDone); empty: none.
    void SetStripesDone(StripesDone stripesDone) { stripesDone_ = std::move(stripesDone); }

    // Keeps a map made beforehand (MakeGrainMap, e.g. on another thread
    // while the photograph decoded) as if GrainMap had made it; a render of
    // another size makes its own as usual. Null changes nothing.
    void AdoptGrainMap(std::unique_ptr<ImageGreyBytes> map);

    // Frees the grain map and every kept stage.
    void Clear();

    // The bytes kept, for tests and memory accounting.
    size_t ByteCount() const;

    Purpose purpose() const { return purpose_; }

  private:
    Purpose purpose_;
    std::unique_ptr<ImageGreyBytes> grain_;
    StripesDone stripesDone_;
    AgedPhotoCache stages_; // Preview only
};

} // namespace sx
