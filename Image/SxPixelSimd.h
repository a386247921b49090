// Internal: one pixel's four channels as four float lanes, for kernels that
// do the same single-precision operation on every channel. Lane k holds the
// k-th byte in memory order (alpha, red, green, blue). Lane-wise SSE
// arithmetic is the same IEEE operation as the scalar one, so a kernel
// written with these gives the scalar result bit for bit as long as it keeps
// the scalar order of operations (the build never fuses multiply-adds).
#pragma once

#include "SxImage.h"

#if defined(__SSE2__)
#define SX_HAVE_PIXEL_SIMD 1
#include <emmintrin.h>

inline __m128 SxSimdPixelToFloats(SxRgbaBytes px) {
    const __m128i z = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(int(SxRgbaWord(px)));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, z), z));
}

// int(v) truncated toward zero, then clamped to 0..255 by saturating packs.
inline SxRgbaBytes SxSimdTruncateToPixel(__m128 v) {
    __m128i i = _mm_cvttps_epi32(v);
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    return SxRgbaFromWord(uint32_t(_mm_cvtsi128_si32(i)));
}
#endif
