// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBlend.h"

#include "SxParallel.h"
#include "SxPixelSimd.h"
#include "SxWideSimd.h"

#include <utility>

namespace sx {

void ImageBlendToward(ImageRgbaBytes* dst, const ImageRgbaBytes* other, float t) {
#if defined(SX_HAVE_PIXEL_SIMD)
    // BlendPixelToward four pixels at a time: a*u + b*t with u = 1 - t,
    // truncated and clamped, the same single operations per channel.
    const __m128 tv = _mm_set1_ps(t);
    const __m128 uv = _mm_set1_ps(1.0f - t);
#endif
    ParallelRows(dst->height, size_t(dst->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* d = ImageRow(dst, y);
            const RgbaBytes* s = other->pixels + size_t(y) * size_t(other->width);
            int x = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
            for (; x + 4 <= dst->width; x += 4) {
                __m128 a[4], b[4];
                SimdLoad4Pixels(d + x, a);
                SimdLoad4Pixels(s + x, b);
                for (int k = 0; k < 4; ++k)
                    a[k] = _mm_add_ps(_mm_mul_ps(a[k], uv), _mm_mul_ps(b[k], tv));
                SimdTruncateTo4Pixels(d + x, a);
            }
#endif
            for (; x < dst->width; ++x)
                BlendPixelToward(d + x, s[x], t);
        }
    });
}

namespace {

// Shortcuts where the double arithmetic is provably exact, common in
// textures and borders: an opaque colour gives itself (A = 255, keep = 0,
// c*255/255 rounds back to c); a transparent one leaves a visible pixel as it
// is (r*dA/dA rounds back to r).
inline void CompositeOne(RgbaBytes* d, RgbaBytes c) {
    if (c.alpha == 255)
        *d = c;
    else if (c.alpha != 0 || d->alpha == 0)
        CompositePixelOver(d, c);
}

#if defined(SX_HAVE_PIXEL_SIMD)
// CompositePixelOver for two pixels, one per double lane, with the same
// double operations in the same order (the integer products are exact in
// double). Returns false, writing nothing, when a result alpha is 0.
inline bool CompositeTwo(RgbaBytes* d, const RgbaBytes* s) {
    const __m128i z = _mm_setzero_si128();
    auto widen = [z](const RgbaBytes* px) {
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

// Four pixels over an opaque canvas (every dA = 255) in 16-bit integers.
// Then A is exactly 255 and keep is 255 - sA, so each colour is
// trunc(v * (1/255.0) + 0.5) with v = p*(255 - sA) + c*sA an integer up to
// 65025. v/255 + 0.5 is never within 1/510 of an integer, far beyond the
// double rounding error, so that equals floor((v + 127.5)/255) = (v + 127)/255,
// and x/255 is (x * 0x8081) >> 23 for every x below 65536.
inline void CompositeFourOverOpaque(RgbaBytes* d, const RgbaBytes* s) {
    const __m128i z = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255), c127 = _mm_set1_epi16(127);
    const __m128i magic = _mm_set1_epi16(short(0x8081));
    auto two = [&](__m128i d16, __m128i s16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0), 0);
        const __m128i v =
            _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(c255, a)), _mm_mullo_epi16(s16, a));
        return _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(v, c127), magic), 7);
    };
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i lo = two(_mm_unpacklo_epi8(dv, z), _mm_unpacklo_epi8(sv, z));
    const __m128i hi = two(_mm_unpackhi_epi8(dv, z), _mm_unpackhi_epi8(sv, z));
    // The alpha lanes computed above are not A; A is 255.
    const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0xFF));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}

inline void CompositePair(RgbaBytes* d, const RgbaBytes* s) {
    if (s[0].alpha == 255 && s[1].alpha == 255) {
        d[0] = s[0];
        d[1] = s[1];
    } else if (!CompositeTwo(d, s)) {
        CompositeOne(d, s[0]);
        CompositeOne(d + 1, s[1]);
    }
}

// Four canvas alphas compared with a (0 or 255) at once.
inline bool FourAlphasAre(const RgbaBytes* d, int a) {
    const __m128i alphas = _mm_set1_epi32(0xFF);
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), alphas);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_set1_epi32(a))) == 0xFFFF;
}

// Four pixels over a transparent canvas (every dA = 0): A is sA exactly and
// keep is 0, so each colour is c*sA*(1/sA) + 0.5 truncated, which is c; a
// colour of alpha 0 gives all-zero.
inline void CompositeFourOverTransparent(RgbaBytes* d, const RgbaBytes* s) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i unseen = _mm_cmpeq_epi32(_mm_and_si128(sv, _mm_set1_epi32(0xFF)), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_andnot_si128(unseen, sv));
}

// Four pixels by whichever of the forms above their canvas allows.
inline void CompositeFour(RgbaBytes* d, const RgbaBytes* s) {
    if (FourAlphasAre(d, 255)) {
        CompositeFourOverOpaque(d, s);
    } else if (FourAlphasAre(d, 0)) {
        CompositeFourOverTransparent(d, s);
    } else {
        CompositePair(d, s);
        CompositePair(d + 2, s + 2);
    }
}
#endif

#if defined(SX_HAVE_AVX2_DISPATCH)
// CompositeFourOverOpaque for eight pixels: the same 16-bit steps on 256-bit
// vectors; unpacks, shuffles and packs work within each 128-bit half, so
// each half is exactly the four-pixel form.
__attribute__((target("avx2"))) inline void CompositeEightOverOpaque(RgbaBytes* d, const RgbaBytes* s) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255), c127 = _mm256_set1_epi16(127);
    const __m256i magic = _mm256_set1_epi16(short(0x8081));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    __m256i halves[2];
    for (int k = 0; k < 2; ++k) {
        const __m256i d16 = k == 0 ? _mm256_unpacklo_epi8(dv, z) : _mm256_unpackhi_epi8(dv, z);
        const __m256i s16 = k == 0 ? _mm256_unpacklo_epi8(sv, z) : _mm256_unpackhi_epi8(sv, z);
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0), 0);
        const __m256i v =
            _mm256_add_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(c255, a)), _mm256_mullo_epi16(s16, a));
        halves[k] = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(v, c127), magic), 7);
    }
    const __m256i out = _mm256_or_si256(_mm256_packus_epi16(halves[0], halves[1]), _mm256_set1_epi32(0xFF));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
}

// Eight pixels at a time, the opaque-canvas ones in one step; returns how
// many of the row's pixels it did.
__attribute__((target("avx2"))) int CompositeRowAvx2(RgbaBytes* d, const RgbaBytes* s, int width) {
    const __m256i alphas = _mm256_set1_epi32(0xFF);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i a =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x)), alphas);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphas)) == -1) {
            CompositeEightOverOpaque(d + x, s + x);
        } else {
            CompositeFour(d + x, s + x);
            CompositeFour(d + x + 4, s + x + 4);
        }
    }
    return x;
}
#endif

} // namespace

void ImageCompositeOver(ImageRgbaBytes* dst, const ImageRgbaBytes* src) {
    [[maybe_unused]] const bool wide = UseAvx2();
    ParallelRows(dst->height, size_t(dst->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* d = ImageRow(dst, y);
            const RgbaBytes* s = src->pixels + size_t(y) * size_t(src->width);
            int x = 0;
#if defined(SX_HAVE_AVX2_DISPATCH)
            if (wide)
                x = CompositeRowAvx2(d, s, dst->width);
#endif
#if defined(SX_HAVE_PIXEL_SIMD)
            // The canvas is usually opaque paper, or transparent outside a
            // border's cut: four pixels at a time.
            for (; x + 4 <= dst->width; x += 4)
                CompositeFour(d + x, s + x);
            for (; x + 2 <= dst->width; x += 2)
                CompositePair(d + x, s + x);
#endif
            for (; x < dst->width; ++x)
                CompositeOne(d + x, s[x]);
        }
    });
}

} // namespace sx
