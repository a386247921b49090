// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxWideSimd.h"

#include <atomic>

namespace sx {

namespace {

// Combined with a processor check made once, on the first UseAvx2 call; this switch is read again
// on every call.
std::atomic<bool> gAvx2Allowed{true};

} // namespace

bool UseAvx2() {
#if defined(SX_HAVE_AVX2_DISPATCH)
    static const bool has = __builtin_cpu_supports("avx2");
    return has && gAvx2Allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void AllowAvx2(bool allowed) {
    gAvx2Allowed.store(allowed, std::memory_order_relaxed);
}

} // namespace sx
