// SPDX-License-Identifier: GPL-3.0-or-later
// One libFuzzer target; TG_FUZZ_ENTRY names the entry it drives.
#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

#define TG_STRINGIFY2(x) #x
#define TG_STRINGIFY(x) TG_STRINGIFY2(x)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TgFuzzEntry* entry = TgFindFuzzEntry(TG_STRINGIFY(TG_FUZZ_ENTRY));
    if (!entry) {
        std::fprintf(stderr, "no fuzz entry named %s\n", TG_STRINGIFY(TG_FUZZ_ENTRY));
        std::abort();
    }
    const std::string broken = entry->run(data, size);
    if (!broken.empty()) {
        // A broken rule is a finding like a crash: libFuzzer keeps the input.
        std::fprintf(stderr, "%s: %s\n", entry->name, broken.c_str());
        std::abort();
    }
    return 0;
}
