// SPDX-License-Identifier: GPL-3.0-or-later
// What the user edits in either effect, as a plain value: copyable,
// comparable and printable, with no images, panels or render state. The
// controller that owns the current settings loads the images their names
// call for; the command line and the preset records set fields of this value
// and nothing else.
//
// Fields are stored exactly as a slider or a record gives them (no scaling
// or clamping). Which fields an effect has, their defaults, record lines and
// controls are declared once, in the parameter table (AgedPhotoParameters.h);
// Tintaglow ignores the two paper-age fields.
#pragma once

#include "SxImage.h"

#include <iosfwd>
#include <optional>
#include <string>

// The two effects, in the order of the application's effect list.
enum class EffectKind { Tintaglow = 0, Antique = 1 };
inline constexpr EffectKind kEffectKinds[] = {EffectKind::Tintaglow, EffectKind::Antique};

struct AgedPhotoSettings {
    float strength = 0;
    float paperStrength = 0; // carried in presets only
    float textureStrength = 0;
    float imageFadeOut = 0;
    float outlineStrength = 0; // carried in presets only
    float imageFade = 0;
    std::optional<std::string> backGroundFileName; // a bare name in the bundle's texture folders, or none
    sx::RgbaBytes ageColor{};
    sx::RgbaBytes paperColorUnused{}; // carried in presets only
    sx::RgbaBytes paperColor{};       // carried and shown, no influence on the render
    int mergeStyle = 0;             // 0: photo over paper; other: half opacity, then multiplied in
    sx::RgbaBytes paperAgeColor{};  // Antique: the textured paper's tint
    float paperAge = 0;             // Antique: how far the textured paper is aged
    std::optional<std::string> borderFileName; // a bare name in the bundle's border folder, or none

    bool operator==(const AgedPhotoSettings&) const = default;
};

// One "key=value" per field, in record order, for test failures and logs.
std::ostream& operator<<(std::ostream& out, const AgedPhotoSettings& settings);
