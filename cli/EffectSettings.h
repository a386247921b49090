// What the user asked the effect to be: which effect, the preset or record
// it starts from (else its defaults), and the parameter options laid over
// that, in the order given. Applying them sets the engine's effect exactly
// as the desktop would after loading such a preset and moving its controls.
#pragma once

#include "Engine.h"
#include "ParameterTable.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TgEffectSettings {
    TgEffectKind effect = TgEffectKind::Tintaglow;
    std::optional<std::string> preset;     // a preset of the effect in the user's preset folder
    std::optional<std::string> recordPath; // a ".pre" record file anywhere
    // Parameter options (table row, value as typed), checked by TgCheckOption.
    std::vector<std::pair<const TgParameter*, std::string>> options;
};

// Whether the option's value can be used with the effect: a usage problem
// (not a number, out of range, a colour that is not one, an option the
// effect does not have). Empty when fine. Background and border values are
// checked against the bundle when applied.
std::string TgCheckOption(const TgParameter& p, const std::string& value, TgEffectKind effect);

// "tintaglow" / "antique" (any case); false for anything else.
bool TgParseEffectName(const std::string& text, TgEffectKind* kind);
const char* TgEffectOptionName(TgEffectKind kind); // "tintaglow", "antique"

// Sets the engine's effect from settings and makes it current. False with
// one line for the user naming what could not be used: a preset that does
// not exist, a record that cannot be read or is not one of this effect, a
// texture or border name the bundle lacks (given or named by the preset),
// an image file that cannot be opened. A background or border given as a
// file is refused when allowPaths is false (a preset can only name the
// bundle's images).
bool TgApplySettings(TgEngine& engine, const TgEffectSettings& settings, bool allowPaths,
                     std::string* problem);

// The record's lines as the effect reads them: split at every line feed.
std::vector<std::string> TgSplitRecordLines(const std::string& text);
