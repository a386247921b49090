// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetOnPhoto.h"

#include "AgedPhotoParameters.h"
#include "Antique.h"
#include "PresetThumbnail.h"
#include "SxAgedPhotoContext.h"
#include "Tintaglow.h"

std::unique_ptr<sx::ImageRgbaBytes> TgRenderPresetOnPhoto(EffectKind kind, const std::vector<std::string>& record,
                                                          const sx::ImageRgbaBytes& photo, float docScale) {
    if (photo.width <= 0 || photo.height <= 0)
        return nullptr;
    std::unique_ptr<AgedPhotoEffect> effect;
    if (kind == EffectKind::Antique)
        effect = std::make_unique<Antique>();
    else
        effect = std::make_unique<Tintaglow>();
    // The settings and images alone: loading a record the usual way would
    // make the effect current and ask the application for a render.
    effect->applySettings(ReadPresetRecord(record, kind, DefaultSettings(kind)));

    sx::ImageRgbaBytes image(photo);
    const sx::Size size{double(photo.width), double(photo.height)};
    effect->RenderEffect(&image, &image, docScale, sx::Ellipse{}, 1, 1, false, size);
    return TgMakePresetThumbnail(&image);
}
