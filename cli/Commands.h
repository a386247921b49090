// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of tintaglow-cli. Each takes its own arguments (after the
// command's name) and returns the exit status: 0 all done, 1 something
// failed (told on standard error, one line per failure), 2 bad usage.
#pragma once

#include "Args.h"
#include "EffectSettings.h"
#include "SxImageDecode.h"

#include <string>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int TgRenderCommand(const std::vector<std::string>& args);
int TgInfoCommand(const std::vector<std::string>& args);
int TgPresetsCommand(const std::vector<std::string>& args);
int TgTexturesCommand(const std::vector<std::string>& args);
int TgBordersCommand(const std::vector<std::string>& args);
int TgSavePresetCommand(const std::vector<std::string>& args);

// Shared by the commands.
//
// The options that choose and set the effect: --effect, --preset, --record
// and one per parameter of the table.
std::vector<TgOptionSpec> TgSettingsOptionSpecs();
// The settings those options give; false with a usage problem.
bool TgSettingsFromArgs(const TgArgs& args, TgEffectSettings* settings, std::string* problem);
// Prints "tintaglow-cli COMMAND: problem" and where to find help; returns kExitUsage.
int TgUsageError(const std::string& command, const std::string& problem);
// Prints "tintaglow-cli: line" on standard error.
void TgTellFailure(const std::string& line);
// What the decoder found in a file, as info tells it: "JPEG, 64 x 48, ... opaque".
std::string TgDescribeDecoded(const sx::DecodeInfo& info);
