// SPDX-License-Identifier: GPL-3.0-or-later
#include "Antique.h"

#include "PresetPreviewImages.h"

// Ties the shared aged-photo effect to the Antique kind, its panel and its tile picture.
Antique::Antique() : AgedPhotoEffect(EffectKind::Antique, "Antique") {}

std::string Antique::getPresetPreviewImage() {
    return TgBundlePicturePath("Antique.png");
}
