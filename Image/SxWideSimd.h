// SPDX-License-Identifier: GPL-3.0-or-later
// Internal: the run-time choice of the AVX2 forms some kernels have beside
// their SSE2 ones. Both forms do the same single-precision and integer
// operations in the same order, so the bytes are the same either way; the
// tests switch AVX2 off to check the SSE2 forms on machines that have it.
#pragma once

#include "SxPixelSimd.h"

#if defined(SX_HAVE_PIXEL_SIMD) && defined(__GNUC__) && defined(__x86_64__)
#define SX_HAVE_AVX2_DISPATCH 1
#include <immintrin.h>
#endif

namespace sx {

// True when the processor has AVX2 and it has not been switched off.
bool UseAvx2();

// The one switch for every kernel's AVX2 form. For tests and benchmarks:
// false makes every kernel take its SSE2 form. Not to be changed while a
// kernel runs.
void AllowAvx2(bool allowed);

} // namespace sx
