// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScaledPhoto.h"

#include "SxResample.h"

// Both rectangles span their whole image, so nothing is cropped, and the photograph keeps its
// proportions only as far as the caller chose w and h to match them.
std::unique_ptr<sx::ImageRgbaBytes> TgBoxAverageScaled(const sx::ImageRgbaBytes& photo, int w, int h) {
    auto scaled = std::make_unique<sx::ImageRgbaBytes>(w, h);
    sx::ImageFill(scaled.get(), sx::RgbaFromWord(255)); // opaque black
    const sx::Rect source{0.0f, 0.0f, float(photo.width), float(photo.height)};
    const sx::Rect destination{0.0f, 0.0f, float(w), float(h)};
    sx::ImageDrawRect(scaled.get(), &photo, &source, &destination, sx::ResampleBoxAverage);
    return scaled;
}
