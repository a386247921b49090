// SPDX-License-Identifier: GPL-3.0-or-later
// What the user asked the effect to be: which effect, the preset or record
// it starts from (else its defaults), and the parameter options laid over
// that, in the order given. Applying them sets the engine's effect exactly
// as the desktop would after loading such a preset and moving its controls:
// records are read by the effects' own reader, and each option sets one
// field of the effect's settings through the parameter table.
#pragma once

#include "AgedPhotoParameters.h"
#include "Engine.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TgEffectSettings {
    EffectKind effect = EffectKind::Tintaglow;
    std::optional<std::string> preset;     // a preset of the effect in the user's preset folder
    std::optional<std::string> recordPath; // a ".pre" record file anywhere
    // Parameter options (table row, value as typed), checked by TgCheckOption.
    std::vector<std::pair<const EffectParameter*, std::string>> options;
};

// Whether the option's value can be used with the effect: a usage problem
// (not a number, out of range, a colour that is not one, an option the
// effect does not have). Empty when fine. Background and border values are
// checked against the bundle when applied.
std::string TgCheckOption(const EffectParameter& p, const std::string& value, EffectKind effect);

// "tintaglow" / "antique" (any case); false for anything else.
bool TgParseEffectName(const std::string& text, EffectKind* kind);
const char* TgEffectOptionName(EffectKind kind); // "tintaglow", "antique"

// The settings a preset of the effect gives, read from its record as the
// effect reads it, without loading its images (which takes long): a texture
// name only the borders folder has names the border, as in records of old.
// nullopt with the reason when the record cannot be read.
std::optional<AgedPhotoSettings> TgPresetSettings(TgEngine& engine, EffectKind kind, const std::string& name,
                                                  std::string* reason);

// How applying settings went. UnknownName: a preset, texture or border
// named on the command line does not exist - bad usage, like an unknown
// option.
enum class TgApplyOutcome { Applied, UnknownName, Failed };

// Sets the engine's effect from settings and makes it current. A preset or
// record is read as the desktop reads it; a texture or border it names that
// cannot be found is left out, with a line for the user in *warnings.
// Otherwise *problem gets one line for the user naming what could not be
// used: a preset or a texture or border option that does not exist
// (UnknownName), a preset or record file that cannot be read, a bundle
// image or an image file that cannot be opened (Failed). A background or
// border given as a file is refused when allowPaths is false (a preset can
// only name the bundle's images).
TgApplyOutcome TgApplySettings(TgEngine& engine, const TgEffectSettings& settings, bool allowPaths,
                               std::string* problem, std::vector<std::string>* warnings);
