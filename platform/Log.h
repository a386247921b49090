// SPDX-License-Identifier: GPL-3.0-or-later
// Diagnostic lines for whoever runs the programs by hand: off unless the
// environment variable TINTAGLOW_LOG names a level (debug, info or warning,
// any letter case), in which case lines of that level and above go to
// stderr, one whole line per call. TINTAGLOW_DEBUG, when set, means
// TINTAGLOW_LOG=debug. Nothing else in the libraries writes to stderr: a
// user never sees a stray line they did not ask for.
//
// Callable from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

enum class TgLogLevel { Debug, Info, Warning, Off };

// "debug", "info", "warning" or "off" in any letter case; nullopt otherwise.
std::optional<TgLogLevel> TgParseLogLevel(std::string_view text);

// The level the two environment variables ask for (either may be null):
// TINTAGLOW_LOG's level when it names one, else Debug when TINTAGLOW_DEBUG
// is set, else Off.
TgLogLevel TgLogLevelFromEnvironment(const char* logValue, const char* debugValue);

// The least level written. Read from the environment the first time it is
// needed; a program or a test may set it instead.
TgLogLevel TgLogThreshold();
void TgSetLogThreshold(TgLogLevel level);

inline bool TgLogEnabled(TgLogLevel level) {
    return level != TgLogLevel::Off && level >= TgLogThreshold();
}

// Where enabled lines go; null (the default) writes "<level>: <line>\n" to
// stderr. The sink is called under a lock, one line at a time. Returns the
// previous sink.
using TgLogSink = std::function<void(TgLogLevel level, std::string_view line)>;
TgLogSink TgSetLogSink(TgLogSink sink);

void TgLog(TgLogLevel level, std::string_view line);
inline void TgLogDebug(std::string_view line) { TgLog(TgLogLevel::Debug, line); }
inline void TgLogInfo(std::string_view line) { TgLog(TgLogLevel::Info, line); }
inline void TgLogWarning(std::string_view line) { TgLog(TgLogLevel::Warning, line); }
