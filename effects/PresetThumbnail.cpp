// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetThumbnail.h"

#include "SxBlend.h"
#include "SxImageDecode.h"
#include "SxResample.h"

#include <algorithm>

std::unique_ptr<sx::ImageRgbaBytes> TgMakePresetThumbnail(const sx::ImageRgbaBytes* preview) {
    return TgFitOnBlack(preview, kPresetThumbnailSize);
}

std::unique_ptr<sx::ImageRgbaBytes> TgFitOnBlack(const sx::ImageRgbaBytes* preview, int sidePixels) {
    if (!preview || preview->width <= 0 || preview->height <= 0 || sidePixels <= 0)
        return nullptr;
    const sx::RgbaBytes opaqueBlack{255, 0, 0, 0};
    const float side = float(sidePixels);

    sx::Rect fit{0.0f, 0.0f, float(preview->width), float(preview->height)};
    const sx::Rect square{0.0f, 0.0f, side, side};
    sx::FitRectInRect(&fit, &square);
    // A preview thinner than 1:200 would fit to a zero-pixel side, which the
    // box average cannot divide by; keep one pixel, as the preview copy does.
    fit.right = std::max(fit.right, fit.left + 1.0f);
    fit.bottom = std::max(fit.bottom, fit.top + 1.0f);

    // The preview replaces the canvas pixels it covers, alpha included;
    // compositing the canvas over black once more puts whatever transparency
    // the render left (a border's cut) onto black.
    sx::ImageRgbaBytes canvas(sidePixels, sidePixels);
    sx::ImageFill(&canvas, opaqueBlack);
    const sx::Rect source{0.0f, 0.0f, float(preview->width - 1), float(preview->height - 1)};
    sx::ImageDrawRect(&canvas, preview, &source, &fit, sx::ResampleBoxAverage);

    auto thumb = std::make_unique<sx::ImageRgbaBytes>(sidePixels, sidePixels);
    sx::ImageFill(thumb.get(), opaqueBlack);
    sx::ImageCompositeOver(thumb.get(), &canvas);
    return thumb;
}

std::unique_ptr<sx::ImageRgbaBytes> TgDecodePresetThumbnail(const std::string& path) {
    std::unique_ptr<sx::ImageRgbaBytes> picture(sx::DecodeImageFileWithin(path, kPresetThumbnailMaxPixels));
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    return picture;
}
