// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxComposite.h"

#include "SxBlend.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"
#include "SxWideSimd.h"

#include <memory>

namespace sx {

namespace {

// v in 0..65025 divided by 255, rounded, without a division.
inline int Div255(int v) {
    const int t = v + 128;
    return (t + (t >> 8)) >> 8;
}

inline int SoftLightChannel(int a, int b) {
    const int multiply = Div255(a * b);
    const int screen = 255 - Div255((255 - a) * (255 - b));
    return Div255(screen * b) + Div255(multiply * (255 - b));
}

// Every (layer, base) byte pair's soft-light result, 64 KiB, built once per
// process (thread-safe static) and indexed [base][layer].
const uint8_t* SoftLightTable() {
    static const std::unique_ptr<uint8_t[]> table = [] {
        std::unique_ptr<uint8_t[]> t(new uint8_t[256 * 256]);
        for (int b = 0; b < 256; ++b)
            for (int a = 0; a < 256; ++a)
                t[b * 256 + a] = uint8_t(SoftLightChannel(a, b));
        return t;
    }();
    return table.get();
}

inline RgbaBytes SoftLightPixel(const uint8_t* table, RgbaBytes a, RgbaBytes b) {
    return RgbaBytes{a.alpha, table[b.red * 256 + a.red], table[b.green * 256 + a.green],
                     table[b.blue * 256 + a.blue]};
}

#if defined(SX_HAVE_PIXEL_SIMD)
// Div255 on eight 16-bit lanes holding 0..65025: every step stays below
// 65536, so unsigned 16-bit arithmetic gives the int form's result.
inline __m128i Div255x8(__m128i v) {
    const __m128i t = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// SoftLightChannel on eight (layer, base) 16-bit lane pairs.
inline __m128i SoftLightx8(__m128i a, __m128i b) {
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i multiply = Div255x8(_mm_mullo_epi16(a, b));
    const __m128i screen =
        _mm_sub_epi16(c255, Div255x8(_mm_mullo_epi16(_mm_sub_epi16(c255, a), _mm_sub_epi16(c255, b))));
    return _mm_add_epi16(Div255x8(_mm_mullo_epi16(screen, b)),
                         Div255x8(_mm_mullo_epi16(multiply, _mm_sub_epi16(c255, b))));
}

// SoftLightPixel for four pixels: the channels computed (never above 255),
// the layer's alpha kept.
inline void SoftLightFour(RgbaBytes* out, const RgbaBytes* l, const RgbaBytes* b) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l));
    const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i lo = SoftLightx8(_mm_unpacklo_epi8(lv, z), _mm_unpacklo_epi8(bv, z));
    const __m128i hi = SoftLightx8(_mm_unpackhi_epi8(lv, z), _mm_unpackhi_epi8(bv, z));
    const __m128i alpha = _mm_set1_epi32(0xFF);
    const __m128i px =
        _mm_or_si128(_mm_andnot_si128(alpha, _mm_packus_epi16(lo, hi)), _mm_and_si128(lv, alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), px);
}
#endif

// opacity[a] is float(a) / 255, the layer's alpha as the mix amount.
inline RgbaBytes MultiplyPixel(const float* opacity, RgbaBytes d, RgbaBytes b, RgbaBytes l) {
    const RgbaBytes m{b.alpha, uint8_t((l.red * b.red) >> 8), uint8_t((l.green * b.green) >> 8),
                      uint8_t((l.blue * b.blue) >> 8)};
    BlendPixelToward(&d, m, opacity[l.alpha]);
    return d;
}

#if defined(SX_HAVE_PIXEL_SIMD)
// MultiplyPixel for four pixels, channel-planar: one vector holds the four
// pixels' reds (and so on), one pixel per 32-bit lane, so the layer's alphas
// line up with them as t with no lane shuffling. Byte k of a pixel in memory
// is bits 8k..8k+7 of its little-endian lane. The splitting is done mostly
// with masks and the joining with packs, to spare the float units' ports.
inline void MultiplyFour(RgbaBytes* d, const RgbaBytes* b, const RgbaBytes* l) {
    const __m128i lv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l));
    const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i low8 = _mm_set1_epi32(0xFF), even8 = _mm_set1_epi32(0x00FF00FF);
    const __m128i layerAlpha = _mm_and_si128(lv, low8);
    // Four transparent layer pixels leave dst as it is: d * 1 + m * 0 is d
    // exactly. (Where the vignette has faded the photo layer out.)
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(layerAlpha, _mm_setzero_si128())) == 0xFFFF)
        return;
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    auto floats = [](__m128i v) { return _mm_cvtepi32_ps(v); };

    // m: (l.c * b.c) >> 8 with base's alpha. Each 16-bit multiply is exact
    // (255 * 255 fits unsigned), alpha and green in the even 16-bit halves,
    // red and blue in the odd.
    const __m128i evenProducts = _mm_mullo_epi16(_mm_and_si128(lv, even8), _mm_and_si128(bv, even8));
    const __m128i oddProducts = _mm_mullo_epi16(_mm_srli_epi16(lv, 8), _mm_srli_epi16(bv, 8));
    const __m128 mA = floats(_mm_and_si128(bv, low8));
    const __m128 mR = floats(_mm_srli_epi32(_mm_and_si128(oddProducts, _mm_set1_epi32(0xFF00)), 8));
    const __m128 mG = floats(_mm_srli_epi32(evenProducts, 24));
    const __m128 mB = floats(_mm_srli_epi32(oddProducts, 24));

    // t = float(l.alpha) / 255 (the scalar table's division), u = 1 - t.
    const __m128 t = _mm_div_ps(floats(layerAlpha), _mm_set1_ps(255.0f));
    const __m128 u = _mm_sub_ps(_mm_set1_ps(1.0f), t);

    // BlendPixelToward's d * u + m * t, in its order, truncated.
    const __m128i dOdd = _mm_srli_epi16(dv, 8);
    auto mix = [&](__m128i dc, __m128 mc) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(floats(dc), u), _mm_mul_ps(mc, t)));
    };
    const __m128i a = mix(_mm_and_si128(dv, low8), mA);
    const __m128i r = mix(_mm_and_si128(dOdd, low8), mR);
    const __m128i g = mix(_mm_srli_epi32(_mm_and_si128(dv, even8), 16), mG);
    const __m128i bl = mix(_mm_srli_epi32(dOdd, 16), mB);

    // Back to pixels, clamped to 0..255 by the saturating packs as
    // SimdTruncateTo4Pixels does: [a r] and [g b] words per pixel, then
    // pixels 0-1 and 2-3 side by side.
    const __m128i ag = _mm_packs_epi32(a, g), rb = _mm_packs_epi32(r, bl);
    const __m128i ar = _mm_unpacklo_epi16(ag, rb), gb = _mm_unpackhi_epi16(ag, rb);
    const __m128i px = _mm_packus_epi16(_mm_unpacklo_epi32(ar, gb), _mm_unpackhi_epi32(ar, gb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), px);
}
#endif

#if defined(SX_HAVE_AVX2_DISPATCH)
__attribute__((target("avx2"))) inline __m256 Floats8(__m256i v) {
    return _mm256_cvtepi32_ps(v);
}

// d * u + m * t per lane, in that order, truncated.
__attribute__((target("avx2"))) inline __m256i Mix8(__m256i dc, __m256 mc, __m256 u, __m256 t) {
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(Floats8(dc), u), _mm256_mul_ps(mc, t)));
}

// MultiplyFour for eight pixels: the same operations on 256-bit vectors.
// Packs and unpacks work within each 128-bit half, so each half goes
// through exactly MultiplyFour's steps for its four pixels.
__attribute__((target("avx2"))) inline void MultiplyEight(RgbaBytes* d, const RgbaBytes* b,
                                                          const RgbaBytes* l) {
    const __m256i lv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l));
    const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i low8 = _mm256_set1_epi32(0xFF), even8 = _mm256_set1_epi32(0x00FF00FF);
    const __m256i layerAlpha = _mm256_and_si256(lv, low8);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(layerAlpha, _mm256_setzero_si256())) == -1)
        return;
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));

    const __m256i evenProducts = _mm256_mullo_epi16(_mm256_and_si256(lv, even8), _mm256_and_si256(bv, even8));
    const __m256i oddProducts = _mm256_mullo_epi16(_mm256_srli_epi16(lv, 8), _mm256_srli_epi16(bv, 8));
    const __m256 mA = Floats8(_mm256_and_si256(bv, low8));
    const __m256 mR = Floats8(_mm256_srli_epi32(_mm256_and_si256(oddProducts, _mm256_set1_epi32(0xFF00)), 8));
    const __m256 mG = Floats8(_mm256_srli_epi32(evenProducts, 24));
    const __m256 mB = Floats8(_mm256_srli_epi32(oddProducts, 24));

    const __m256 t = _mm256_div_ps(Floats8(layerAlpha), _mm256_set1_ps(255.0f));
    const __m256 u = _mm256_sub_ps(_mm256_set1_ps(1.0f), t);

    const __m256i dOdd = _mm256_srli_epi16(dv, 8);
    const __m256i a = Mix8(_mm256_and_si256(dv, low8), mA, u, t);
    const __m256i r = Mix8(_mm256_and_si256(dOdd, low8), mR, u, t);
    const __m256i g = Mix8(_mm256_srli_epi32(_mm256_and_si256(dv, even8), 16), mG, u, t);
    const __m256i bl = Mix8(_mm256_srli_epi32(dOdd, 16), mB, u, t);

    const __m256i ag = _mm256_packs_epi32(a, g), rb = _mm256_packs_epi32(r, bl);
    const __m256i ar = _mm256_unpacklo_epi16(ag, rb), gb = _mm256_unpackhi_epi16(ag, rb);
    const __m256i px = _mm256_packus_epi16(_mm256_unpacklo_epi32(ar, gb), _mm256_unpackhi_epi32(ar, gb));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), px);
}

// Columns 0 .. lw - 1 of a row, eight at a time; returns the columns done.
__attribute__((target("avx2"))) int MultiplyRowAvx2(RgbaBytes* out, const RgbaBytes* b, const RgbaBytes* l,
                                                    int lw) {
    int x = 0;
    for (; x + 8 <= lw; x += 8)
        MultiplyEight(out + x, b + x, l + x);
    return x;
}
#endif

bool DstCoversBase(const ImageRgbaBytes* dst, const ImageRgbaBytes* base) {
    return dst->width >= base->width && dst->height >= base->height;
}

// Columns of row y for which layer has a pixel (the rest read as all-zero).
int LayerColumns(const ImageRgbaBytes* layer, const ImageRgbaBytes* base, int y) {
    return y < layer->height ? MinInt(layer->width, base->width) : 0;
}

} // namespace

void ImageSoftLight(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer) {
    if (!DstCoversBase(dst, base))
        return;
    const uint8_t* table = SoftLightTable();
    const RgbaBytes none{0, 0, 0, 0};
    ParallelRows(base->height, size_t(base->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            const RgbaBytes* b = ImageRow(base, y);
            const int lw = LayerColumns(layer, base, y);
            const RgbaBytes* l = lw > 0 ? ImageRow(layer, y) : nullptr;
            RgbaBytes* out = ImageRow(dst, y);
            int x = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
            for (; x + 4 <= lw; x += 4)
                SoftLightFour(out + x, l + x, b + x);
#endif
            for (; x < lw; ++x)
                out[x] = SoftLightPixel(table, l[x], b[x]);
            for (; x < base->width; ++x)
                out[x] = SoftLightPixel(table, none, b[x]);
        }
    });
}

void ImageMultiply(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer) {
    if (!DstCoversBase(dst, base))
        return;
    float opacity[256];
    for (int a = 0; a < 256; ++a)
        opacity[a] = float(a) / 255.0f;
    const RgbaBytes none{0, 0, 0, 0};
    [[maybe_unused]] const bool wide = UseAvx2();
    ParallelRows(base->height, size_t(base->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            const RgbaBytes* b = ImageRow(base, y);
            const int lw = LayerColumns(layer, base, y);
            const RgbaBytes* l = lw > 0 ? ImageRow(layer, y) : nullptr;
            RgbaBytes* out = ImageRow(dst, y);
            int x = 0;
#if defined(SX_HAVE_AVX2_DISPATCH)
            if (wide)
                x = MultiplyRowAvx2(out, b, l, lw);
#endif
#if defined(SX_HAVE_PIXEL_SIMD)
            for (; x + 4 <= lw; x += 4)
                MultiplyFour(out + x, b + x, l + x);
#endif
            for (; x < lw; ++x)
                out[x] = MultiplyPixel(opacity, out[x], b[x], l[x]);
            for (; x < base->width; ++x)
                out[x] = MultiplyPixel(opacity, out[x], b[x], none);
        }
    });
}

} // namespace sx
