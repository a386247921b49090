// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetPreviewImages.h"

#include "PlatformServices.h"
#include "SxFiles.h"

// Asks the current platform for its resource folder on each call, so nothing is cached between
// calls.
std::string TgBundlePicturePath(const std::string& name) {
    const std::string path = sx::PathJoin(PlatformServices::current().resourceFolder(), name);
    return sx::FileExists(path) ? path : std::string();
}
