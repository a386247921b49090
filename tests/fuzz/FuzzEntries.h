// SPDX-License-Identifier: GPL-3.0-or-later
// The input surfaces the fuzzers drive, shared with the regression test that
// replays every committed seed and crash input through the same code.
//
// Contract: an entry takes the raw bytes of one input (a whole file's
// content), runs them through the production code exactly as a file from
// outside would arrive, and checks what must hold for every input. It returns
// an empty string, or a description of the broken rule. Memory faults and
// undefined behaviour are left to the sanitizers. An entry never throws.
// Entries use process-wide settings (a lowered pixel limit, a headless
// platform, a scratch folder under /tmp) and are not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TgFuzzEntry {
    const char* name; // also the folder name of its seeds and crash inputs
    std::string (*run)(const uint8_t* data, size_t size);
};

const std::vector<TgFuzzEntry>& TgFuzzEntries();
const TgFuzzEntry* TgFindFuzzEntry(std::string_view name);

// The pixel limit while fuzzing: large enough for every seed, small enough
// that a declared size cannot make one input take gigabytes.
constexpr uint64_t kTgFuzzPixelLimit = 4'000'000;
