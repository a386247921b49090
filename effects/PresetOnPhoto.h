// SPDX-License-Identifier: GPL-3.0-or-later
// A preset shown on the user's own photograph: the preset browser's tile
// when it shows presets on the open photo instead of their stored pictures.
//
// The record's look is rendered on a copy of the preview photograph exactly
// as the preview would render it (same pipeline, same docScale, the border's
// portrait form for a tall photograph), then made into a preset thumbnail
// (TgMakePresetThumbnail). It builds an effect of its own and touches no
// shared state but the bundle image cache (which locks), so it may run on
// any thread, several at once.
#pragma once

#include "AgedPhotoSettings.h"
#include "SxImage.h"

#include <memory>
#include <string>
#include <vector>

// Null when the photo is empty.
std::unique_ptr<sx::ImageRgbaBytes> TgRenderPresetOnPhoto(EffectKind kind, const std::vector<std::string>& record,
                                                          const sx::ImageRgbaBytes& photo, float docScale);
