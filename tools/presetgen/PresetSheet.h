// SPDX-License-Identifier: GPL-3.0-or-later
// A contact sheet of the shipped presets for looking at them side by side:
// every thumbnail in resources/EffectPresets/<effect>/, one block per effect,
// each tile labelled with its preset's name, written as one PNG.
#pragma once

#include <string>
#include <vector>

namespace presetgen {

// False, with a message on stderr, when there is nothing to show or the
// sheet cannot be written.
bool WritePresetSheet(const std::string& resources, const std::string& outPath);

// Every preset over several photographs: one row per preset, one column per
// folder, each folder an output of the preset build (EffectPresets/<effect>/)
// made from another sample photograph; the presets are those of the first.
bool WritePresetGrid(const std::vector<std::string>& builds, const std::string& outPath);

} // namespace presetgen
