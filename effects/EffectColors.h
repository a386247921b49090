// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between an effect's colour fields and a colour chip's
// components (0 to 1). Field to chip: each byte / 255 in single precision.
// Chip to field: each component, as float, times 255, truncated toward zero
// and clamped to 0..255 (1 gives 255, 0.5 gives 127).
#pragma once

#include "PlatformServices.h"
#include "SxImage.h"

inline PlatformControlValue TgChipColorFromBytes(sx::RgbaBytes colour) {
    PlatformControlValue chip;
    chip.red = float(colour.red) / 255.0f;
    chip.green = float(colour.green) / 255.0f;
    chip.blue = float(colour.blue) / 255.0f;
    chip.alpha = float(colour.alpha) / 255.0f;
    return chip;
}

inline sx::RgbaBytes TgBytesFromChipColor(const PlatformControlValue& chip) {
    auto toByte = [](double component) -> uint8_t {
        const float scaled = float(component) * 255.0f;
        if (!(scaled > 0.0f)) // also NaN
            return 0;
        return scaled >= 255.0f ? 255 : uint8_t(int(scaled));
    };
    return sx::Rgba(toByte(chip.alpha), toByte(chip.red), toByte(chip.green), toByte(chip.blue));
}
