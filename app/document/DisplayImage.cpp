// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayImage.h"

TgDisplayImage TgCreateDisplayImage(const sx::ImageRgbaBytes* img) {
    if (!img)
        return nullptr;
    // The pointer shares ownership, so the copy lives until its last holder lets go.
    return std::make_shared<const sx::ImageRgbaBytes>(*img);
}
