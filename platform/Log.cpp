// SPDX-License-Identifier: GPL-3.0-or-later
#include "Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

// -1 until the environment has been read.
std::atomic<int> gThreshold{-1};

// A local static is built on first use, so logging also works while other files' statics are being
// initialised.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Use the reference only while holding sinkMutex(), as TgSetLogSink may replace the function.
TgLogSink& sink() {
    static TgLogSink current;
    return current;
}

const char* levelName(TgLogLevel level) {
    switch (level) {
    case TgLogLevel::Debug: return "debug";
    case TgLogLevel::Info: return "info";
    case TgLogLevel::Warning: return "warning";
    case TgLogLevel::Off: break;
    }
    return "off";
}

} // namespace

std::optional<TgLogLevel> TgParseLogLevel(std::string_view text) {
    for (const TgLogLevel level : {TgLogLevel::Debug, TgLogLevel::Info, TgLogLevel::Warning, TgLogLevel::Off}) {
        const std::string_view name = levelName(level);
        // The sizes must match first: "warnings" agrees with "warning" in the seven characters
        // compared. The length is passed because a string_view need not end in a null.
        if (text.size() == name.size() && strncasecmp(text.data(), name.data(), name.size()) == 0)
            return level;
    }
    return std::nullopt;
}

TgLogLevel TgLogLevelFromEnvironment(const char* logValue, const char* debugValue) {
    if (logValue) {
        // A value that names no level, such as "verbose", is treated as if it were unset.
        if (const std::optional<TgLogLevel> level = TgParseLogLevel(logValue))
            return *level;
    }
    // Only being set counts, not the value: even "0" gives Debug.
    return debugValue ? TgLogLevel::Debug : TgLogLevel::Off;
}

TgLogLevel TgLogThreshold() {
    int threshold = gThreshold.load(std::memory_order_relaxed);
    if (threshold < 0) {
        threshold = int(TgLogLevelFromEnvironment(std::getenv("TINTAGLOW_LOG"), std::getenv("TINTAGLOW_DEBUG")));
        // A level set meanwhile wins over the environment.
        int unset = -1;
        // Succeeds only while the threshold is still -1; otherwise unset receives the level stored
        // meanwhile, and that one is returned.
        if (!gThreshold.compare_exchange_strong(unset, threshold))
            threshold = unset;
    }
    return TgLogLevel(threshold);
}

void TgSetLogThreshold(TgLogLevel level) {
    gThreshold.store(int(level), std::memory_order_relaxed);
}

TgLogSink TgSetLogSink(TgLogSink newSink) {
    const std::lock_guard<std::mutex> lock(sinkMutex());
    // Swapped under the lock TgLog holds while calling a sink, so once this returns no other
    // thread is still inside the previous one.
    TgLogSink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

void TgLog(TgLogLevel level, std::string_view line) {
    // Tested before locking, so a line that is switched off never waits for another thread's
    // output.
    if (!TgLogEnabled(level))
        return;
    const std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        // A sink must not log an enabled line or call TgSetLogSink, since this thread already
        // holds the mutex.
        sink()(level, line);
        return;
    }
    // One write per line, so lines from several threads never interleave.
    std::string text = levelName(level);
    text += ": ";
    text += line;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}
