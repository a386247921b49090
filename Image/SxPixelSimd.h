// SPDX-License-Identifier: GPL-3.0-or-later
// Internal: one pixel's four channels as four float lanes, for kernels that
// do the same single-precision operation on every channel. Lane k holds the
// k-th byte in memory order (alpha, red, green, blue). Lane-wise SSE
// arithmetic is the same IEEE operation as the scalar one, so a kernel
// written with these gives the scalar result bit for bit as long as it keeps
// the scalar order of operations (the build never fuses multiply-adds).
// SX_NO_PIXEL_SIMD builds the scalar forms instead, as on targets without
// SSE2. The build does so for tg_image_scalar and tg_rendering_scalar, and
// the kernel tests run against them too (ctest names scalar:...).
//
// Reference forms. A kernel with SIMD forms (or any other tuning) has a plain
// form to be checked against: Foo's is FooReference, with Foo's
// signature and contract, declared in SxUnitReference.h and defined in
// SxUnitReference.cpp beside the kernel's SxUnit.cpp, in the same library
// (so benchmarks can time it too). It is written one pixel at a time as the
// contract reads, with no SIMD, no tables and nothing shared with the kernel
// but the public API. Where the contract defines a kernel through another
// public function (BlendPixelToward on every pixel, the alpha of
// ImageDrawRect), the tests use that function or its reference instead.
#pragma once

#include "SxImage.h"

#if defined(__SSE2__) && !defined(SX_NO_PIXEL_SIMD)
#include <emmintrin.h>
#endif

namespace sx {

#if defined(__SSE2__) && !defined(SX_NO_PIXEL_SIMD)
#define SX_HAVE_PIXEL_SIMD 1

inline __m128 SimdPixelToFloats(RgbaBytes px) {
    const __m128i z = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(int(RgbaWord(px)));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, z), z));
}

// int(v) truncated toward zero, then clamped to 0..255 by saturating packs.
inline RgbaBytes SimdTruncateToPixel(__m128 v) {
    __m128i i = _mm_cvttps_epi32(v);
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    return RgbaFromWord(uint32_t(_mm_cvtsi128_si32(i)));
}

// Four consecutive pixels, one float vector each.
inline void SimdLoad4Pixels(const RgbaBytes* px, __m128 out[4]) {
    const __m128i z = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    const __m128i lo = _mm_unpacklo_epi8(bytes, z);
    const __m128i hi = _mm_unpackhi_epi8(bytes, z);
    out[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, z));
    out[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, z));
    out[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, z));
    out[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, z));
}

// SimdTruncateToPixel for four consecutive pixels.
inline void SimdTruncateTo4Pixels(RgbaBytes* px, const __m128 v[4]) {
    const __m128i lo = _mm_packs_epi32(_mm_cvttps_epi32(v[0]), _mm_cvttps_epi32(v[1]));
    const __m128i hi = _mm_packs_epi32(_mm_cvttps_epi32(v[2]), _mm_cvttps_epi32(v[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(lo, hi));
}
#endif

} // namespace sx
