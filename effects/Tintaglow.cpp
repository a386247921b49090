// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tintaglow.h"

#include "PresetPreviewImages.h"

// Fixes the effect's kind and panel name, and finds its browser tile by file name.
Tintaglow::Tintaglow() : AgedPhotoEffect(EffectKind::Tintaglow, "Tintaglow") {}

std::string Tintaglow::getPresetPreviewImage() {
    return TgBundlePicturePath("Tintaglow.png");
}
