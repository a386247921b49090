// SPDX-License-Identifier: GPL-3.0-or-later
// A contact sheet of the shipped presets for looking at them side by side:
// every thumbnail in resources/EffectPresets/<effect>/, one block per effect,
// each tile labelled with its preset's name, written as one PNG.
#pragma once

#include <string>

namespace presetgen {

// False, with a message on stderr, when there is nothing to show or the
// sheet cannot be written.
bool WritePresetSheet(const std::string& resources, const std::string& outPath);

} // namespace presetgen
