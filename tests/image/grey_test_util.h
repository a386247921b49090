// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the grey-map tests.
#pragma once

#include "SxImage.h"

#include <cstdint>
#include <random>

// Fills a grey map with bytes fixed by the seed, and compares two maps by size, then byte by byte.
inline void FillRandom(sx::ImageGreyBytes* map, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < map->byteCount(); ++i)
        map->data[i] = uint8_t(gen());
}

inline bool SameBytes(const sx::ImageGreyBytes& a, const sx::ImageGreyBytes& b) {
    // Equal sizes keep the index, bounded by a alone, valid in b.
    if (a.width != b.width || a.height != b.height)
        return false;
    for (size_t i = 0; i < a.byteCount(); ++i)
        if (a.data[i] != b.data[i])
            return false;
    return true;
}
