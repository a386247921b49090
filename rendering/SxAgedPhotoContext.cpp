// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxAgedPhotoContext.h"

#include "SxGrainMap.h"

#include <climits>
#include <cstring>

namespace sx {

namespace {

int sideFromDouble(double side) {
    if (!(side > 0.0))
        return 0;
    return side >= double(INT_MAX) ? INT_MAX : int(side);
}

} // namespace

const ImageGreyBytes* AgedPhotoContext::GrainMap(int width, int height) {
    if (!grain_ || grain_->width != MaxInt(width, 0) || grain_->height != MaxInt(height, 0)) {
        grain_.reset(); // the old map goes before the new one is made
        grain_ = MakeGrainMap(width, height);
    }
    return grain_.get();
}

void AgedPhotoContext::Render(ImageRgbaBytes* image, const AgedPhotoLook& look, float docScale, int piece,
                              int totalPieces, Size whole) {
    const int w = image->width, h = image->height;
    if (w <= 0 || h <= 0)
        return;
    AgedPhotoCache* cache = purpose_ == Purpose::Preview ? &stages_ : nullptr;
    if (totalPieces == 1) {
        AgedPhotoRender(image, look, GrainMap(w, h), docScale, 1, 1, whole, cache, cache ? StripesDone() : stripesDone_);
        return;
    }
    if (piece < 1 || piece > 4 || !(whole.width > 0.0) || !(whole.height > 0.0))
        return; // the render leaves such a piece unchanged; no map is needed
    // The piece's share of the whole picture's map: the last columns and
    // rows lie against the picture's right and bottom edges, as the
    // vignette and texture placement have them. A piece larger than the
    // picture has no share and gets no grain, as a short map gives none.
    const ImageGreyBytes* map = GrainMap(sideFromDouble(whole.width), sideFromDouble(whole.height));
    const int offX = (piece == 2 || piece == 4) ? map->width - w : 0;
    const int offY = (piece == 3 || piece == 4) ? map->height - h : 0;
    std::unique_ptr<ImageGreyBytes> share;
    if (offX >= 0 && offY >= 0 && map->width - offX >= w && map->height - offY >= h) {
        share = std::make_unique<ImageGreyBytes>(w, h);
        for (int y = 0; y < h; ++y)
            std::memcpy(GreyRow(share.get(), y), GreyRow(map, offY + y) + offX, size_t(w));
    }
    AgedPhotoRender(image, look, share.get(), docScale, piece, totalPieces, whole, cache);
}

void AgedPhotoContext::AdoptGrainMap(std::unique_ptr<ImageGreyBytes> map) {
    if (map)
        grain_ = std::move(map);
}

void AgedPhotoContext::Clear() {
    grain_.reset();
    stages_.Clear();
}

size_t AgedPhotoContext::ByteCount() const {
    return (grain_ ? grain_->byteCount() : 0) + stages_.ByteCount();
}

} // namespace sx
