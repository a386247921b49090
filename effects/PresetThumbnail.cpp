#include "PresetThumbnail.h"

#include "SxBlend.h"
#include "SxResample.h"

#include <algorithm>

std::unique_ptr<SxImageRgbaBytes> TgMakePresetThumbnail(const SxImageRgbaBytes* preview) {
    if (!preview || preview->width <= 0 || preview->height <= 0)
        return nullptr;
    const SxRgbaBytes opaqueBlack{255, 0, 0, 0};
    const float side = float(kPresetThumbnailSize);

    SxRect fit{0.0f, 0.0f, float(preview->width), float(preview->height)};
    const SxRect square{0.0f, 0.0f, side, side};
    SxFitRectInRect(&fit, &square);
    // A preview thinner than 1:200 would fit to a zero-pixel side, which the
    // box average cannot divide by; keep one pixel, as the preview copy does.
    fit.right = std::max(fit.right, fit.left + 1.0f);
    fit.bottom = std::max(fit.bottom, fit.top + 1.0f);

    // The preview replaces the canvas pixels it covers, alpha included;
    // compositing the canvas over black once more puts whatever transparency
    // the render left (a border's cut) onto black.
    SxImageRgbaBytes canvas(kPresetThumbnailSize, kPresetThumbnailSize);
    SxImageFill(&canvas, opaqueBlack);
    const SxRect source{0.0f, 0.0f, float(preview->width - 1), float(preview->height - 1)};
    SxImageDrawRect(&canvas, preview, &source, &fit, SxResampleBoxAverage);

    auto thumb = std::make_unique<SxImageRgbaBytes>(kPresetThumbnailSize, kPresetThumbnailSize);
    SxImageFill(thumb.get(), opaqueBlack);
    SxImageCompositeOver(thumb.get(), &canvas);
    return thumb;
}
