#include "SxBlend.h"

#include "SxParallel.h"
#include "SxPixelSimd.h"

#include <utility>

void SxImageBlendToward(SxImageRgbaBytes* dst, const SxImageRgbaBytes* other, float t) {
#if defined(SX_HAVE_PIXEL_SIMD)
    // SxBlendPixelToward four pixels at a time: a*u + b*t with u = 1 - t,
    // truncated and clamped, the same single operations per channel.
    const __m128 tv = _mm_set1_ps(t);
    const __m128 uv = _mm_set1_ps(1.0f - t);
#endif
    SxParallelRows(dst->height, size_t(dst->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            SxRgbaBytes* d = SxImageRow(dst, y);
            const SxRgbaBytes* s = other->pixels + size_t(y) * size_t(other->width);
            int x = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
            for (; x + 4 <= dst->width; x += 4) {
                __m128 a[4], b[4];
                SxSimdLoad4Pixels(d + x, a);
                SxSimdLoad4Pixels(s + x, b);
                for (int k = 0; k < 4; ++k)
                    a[k] = _mm_add_ps(_mm_mul_ps(a[k], uv), _mm_mul_ps(b[k], tv));
                SxSimdTruncateTo4Pixels(d + x, a);
            }
#endif
            for (; x < dst->width; ++x)
                SxBlendPixelToward(d + x, s[x], t);
        }
    });
}

namespace {

// Shortcuts where the double arithmetic is provably exact, common in
// textures and borders: an opaque colour gives itself (A = 255, keep = 0,
// c*255/255 rounds back to c); a transparent one leaves a visible pixel as it
// is (r*dA/dA rounds back to r).
inline void CompositeOne(SxRgbaBytes* d, SxRgbaBytes c) {
    if (c.alpha == 255)
        *d = c;
    else if (c.alpha != 0 || d->alpha == 0)
        SxCompositePixelOver(d, c);
}

#if defined(SX_HAVE_PIXEL_SIMD)
// SxCompositePixelOver for two pixels, one per double lane, with the same
// double operations in the same order (the integer products are exact in
// double). Returns false, writing nothing, when a result alpha is 0.
inline bool CompositeTwo(SxRgbaBytes* d, const SxRgbaBytes* s) {
    const __m128i z = _mm_setzero_si128();
    auto widen = [z](const SxRgbaBytes* px) {
        // [a0 a1 r0 r1] and [g0 g1 b0 b1] as 32-bit ints.
        const __m128i w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px)), z);
        const __m128i p0 = _mm_unpacklo_epi16(w, z), p1 = _mm_unpackhi_epi16(w, z);
        return std::pair{_mm_unpacklo_epi32(p0, p1), _mm_unpackhi_epi32(p0, p1)};
    };
    auto lo = [](__m128i v) { return _mm_cvtepi32_pd(v); };
    auto hi = [](__m128i v) { return _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0x4E)); };
    const auto [dar, dgb] = widen(d);
    const auto [sar, sgb] = widen(s);
    const __m128d dA = lo(dar), sA = lo(sar);
    const __m128d A =
        _mm_add_pd(dA, _mm_div_pd(_mm_mul_pd(_mm_sub_pd(_mm_set1_pd(255.0), dA), sA), _mm_set1_pd(255.0)));
    if (_mm_movemask_pd(_mm_cmpeq_pd(A, _mm_setzero_pd())))
        return false;
    const __m128d inv = _mm_div_pd(_mm_set1_pd(1.0), A);
    const __m128d keep = _mm_sub_pd(A, sA);
    const __m128d half = _mm_set1_pd(0.5);
    auto channel = [&](__m128d p, __m128d c) {
        const __m128d v = _mm_add_pd(_mm_mul_pd(p, keep), _mm_mul_pd(c, sA));
        return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(v, inv), half));
    };
    const __m128i outA = _mm_cvttpd_epi32(A);
    const __m128i outR = channel(hi(dar), hi(sar));
    const __m128i outG = channel(lo(dgb), lo(sgb));
    const __m128i outB = channel(hi(dgb), hi(sgb));
    const __m128i ar = _mm_unpacklo_epi32(outA, outR), gb = _mm_unpacklo_epi32(outG, outB);
    const __m128i px0 = _mm_unpacklo_epi64(ar, gb), px1 = _mm_unpackhi_epi64(ar, gb);
    const __m128i w = _mm_packs_epi32(px0, px1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(w, w));
    return true;
}
#endif

} // namespace

void SxImageCompositeOver(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src) {
    SxParallelRows(dst->height, size_t(dst->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            SxRgbaBytes* d = SxImageRow(dst, y);
            const SxRgbaBytes* s = src->pixels + size_t(y) * size_t(src->width);
            int x = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
            for (; x + 2 <= dst->width; x += 2) {
                if (s[x].alpha == 255 && s[x + 1].alpha == 255) {
                    d[x] = s[x];
                    d[x + 1] = s[x + 1];
                } else if (!CompositeTwo(d + x, s + x)) {
                    CompositeOne(d + x, s[x]);
                    CompositeOne(d + x + 1, s[x + 1]);
                }
            }
#endif
            for (; x < dst->width; ++x)
                CompositeOne(d + x, s[x]);
        }
    });
}
