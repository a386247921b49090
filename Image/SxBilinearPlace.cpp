// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBilinearPlace.h"

#include "SxBlend.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"
#include "SxWideSimd.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sx {

// A bilinear sample is top := row ya mixed across by fx, bottom := row yb
// mixed across by fx, then top mixed toward bottom by fy, each mix truncated
// to bytes before the next. The two row mixes depend only on the source row
// and the destination column, so each needed source row is mixed across once
// per band into a scratch row (the exact truncated bytes), and every
// destination row is then one vertical mix of two scratch rows. Stretching a
// texture three times over shares each scratch row among about three
// destination rows, as top of one and bottom of the next.
//
// The SIMD forms do the scalar single-precision operations lane for lane, in
// the same order (a*u + b*t, u = 1 - t; the build never fuses multiply-adds
// and the AVX2 target does not enable FMA), and clamp with saturating packs,
// so every form gives the same bytes.

namespace {

// Column taps of the whole span, one array per field so that the kernels load
// several columns' fractions at once. u = 1 - t, computed once as the mix
// does. The colour kernels read u4 and t4: each column's u and t repeated for
// its four channels (null for the grey kernel). lo..hi are the source columns
// the span reads.
struct Taps {
    const int* xa;
    const int* xb;
    const float* u;
    const float* t;
    const float* u4;
    const float* t4;
    int count;
    int lo, hi;
};

// One channel of BlendPixelToward.
inline uint8_t MixByte(uint8_t a, uint8_t b, float u, float t) {
    const int n = int(float(a) * u + float(b) * t);
    return uint8_t(n < 0 ? 0 : (n > 255 ? 255 : n));
}

// ---- Vertical mix -----------------------------------------------------------

#if defined(SX_HAVE_AVX2_DISPATCH)
// Eight lanes per operation. Whole blocks of 32 bytes; returns how many bytes.
__attribute__((target("avx2"))) size_t MixBytesTowardAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                          size_t count, float u, float t) {
    const __m256 uv = _mm256_set1_ps(u);
    const __m256 tv = _mm256_set1_ps(t);
    // The packs work within 128-bit halves; this puts the 4-byte groups back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i n[4];
        for (int k = 0; k < 4; ++k) {
            const __m128i a8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i + 8 * k));
            const __m128i b8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i + 8 * k));
            const __m256 av = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(a8));
            const __m256 bv = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b8));
            n[k] = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(av, uv), _mm256_mul_ps(bv, tv)));
        }
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(n[0], n[1]), _mm256_packs_epi32(n[2], n[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return i;
}
#endif

// out[i] := a[i] mixed toward b[i] by t, one channel of BlendPixelToward
// per byte. t may lie outside 0..1 (rows above the source or past its last
// row), so the clamp stays: the saturating packs give it for free.
void MixBytesToward(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count, float t) {
    const float u = 1.0f - t;
    size_t i = 0;
#if defined(SX_HAVE_AVX2_DISPATCH)
    if (UseAvx2())
        i = MixBytesTowardAvx2(out, a, b, count, u, t);
#endif
#if defined(SX_HAVE_PIXEL_SIMD)
    const __m128 tv = _mm_set1_ps(t);
    const __m128 uv = _mm_set1_ps(u);
    const __m128i z = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i a16[2] = {_mm_unpacklo_epi8(av, z), _mm_unpackhi_epi8(av, z)};
        const __m128i b16[2] = {_mm_unpacklo_epi8(bv, z), _mm_unpackhi_epi8(bv, z)};
        __m128i n[4];
        for (int k = 0; k < 2; ++k) {
            const __m128 aLo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(a16[k], z));
            const __m128 aHi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(a16[k], z));
            const __m128 bLo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(b16[k], z));
            const __m128 bHi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(b16[k], z));
            n[2 * k] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(aLo, uv), _mm_mul_ps(bLo, tv)));
            n[2 * k + 1] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(aHi, uv), _mm_mul_ps(bHi, tv)));
        }
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(n[0], n[1]), _mm_packs_epi32(n[2], n[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
    }
#endif
    for (; i < count; ++i)
        out[i] = MixByte(a[i], b[i], u, t);
}

// ---- Row mix, colour --------------------------------------------------------

// When enlarging, each source pixel is read for several columns: the source
// row is converted to floats once (four per pixel, channel order, into
// `floats`) and read from there. Strong reductions pass no float row and read
// the bytes directly.
inline bool UsesFloatRow(const Taps& taps) {
    return taps.hi - taps.lo + 1 <= 2 * taps.count;
}

#if defined(SX_HAVE_PIXEL_SIMD)
// Pixels xa and xb of a row, their eight bytes in the low half.
inline __m128i PixelPairBytes(const RgbaBytes* row, int xa, int xb) {
    if (xb == xa + 1)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + xa));
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(RgbaWord(row[xa]))),
                              _mm_cvtsi32_si128(int(RgbaWord(row[xb]))));
}

// Taps come by value: a local copy, which stores to `out` cannot change, so
// its fields stay in registers.
int MixColourRowSse2(RgbaBytes* out, const RgbaBytes* row, const Taps taps, float* f) {
    const int count = taps.count;
    int i = 0;
    if (f) {
        for (int j = taps.lo; j <= taps.hi; ++j)
            _mm_storeu_ps(f + 4 * (j - taps.lo), SimdPixelToFloats(row[j]));
        for (; i + 4 <= count; i += 4) {
            __m128 v[4];
            for (int k = 0; k < 4; ++k) {
                const __m128 a = _mm_loadu_ps(f + 4 * (taps.xa[i + k] - taps.lo));
                const __m128 b = _mm_loadu_ps(f + 4 * (taps.xb[i + k] - taps.lo));
                v[k] = _mm_add_ps(_mm_mul_ps(a, _mm_loadu_ps(taps.u4 + 4 * (i + k))),
                                  _mm_mul_ps(b, _mm_loadu_ps(taps.t4 + 4 * (i + k))));
            }
            SimdTruncateTo4Pixels(out + i, v);
        }
        return i;
    }
    const __m128i z = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128 v[4];
        for (int k = 0; k < 4; ++k) {
            const __m128i pair = _mm_unpacklo_epi8(PixelPairBytes(row, taps.xa[i + k], taps.xb[i + k]), z);
            const __m128 a = _mm_cvtepi32_ps(_mm_unpacklo_epi16(pair, z));
            const __m128 b = _mm_cvtepi32_ps(_mm_unpackhi_epi16(pair, z));
            v[k] = _mm_add_ps(_mm_mul_ps(a, _mm_loadu_ps(taps.u4 + 4 * (i + k))),
                              _mm_mul_ps(b, _mm_loadu_ps(taps.t4 + 4 * (i + k))));
        }
        SimdTruncateTo4Pixels(out + i, v);
    }
    return i;
}
#endif

#if defined(SX_HAVE_AVX2_DISPATCH)
// Columns c and c + 1 of the row mix, given their source pixels as floats
// (a = both xa pixels, b = both xb pixels), truncated to eight int lanes.
__attribute__((target("avx2"))) inline __m256i MixTwoColumns(__m256 a, __m256 b, const Taps& taps, int c) {
    const __m256 u = _mm256_loadu_ps(taps.u4 + 4 * c);
    const __m256 t = _mm256_loadu_ps(taps.t4 + 4 * c);
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(a, u), _mm256_mul_ps(b, t)));
}

// Four pixels from MixTwoColumns of columns 0, 1 and of columns 2, 3.
__attribute__((target("avx2"))) inline void StoreFourPixels(RgbaBytes* out, __m256i n01, __m256i n23) {
    // The in-half packs leave the pixels as 0 2 . . 1 3.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5);
    const __m256i words = _mm256_packs_epi32(n01, n23);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
}

// Source pixels x[c] and x[c + 1] from a float row starting at column lo.
__attribute__((target("avx2"))) inline __m256 FloatPixels(const float* f, const int* x, int c, int lo) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(f + 4 * (x[c] - lo))),
                                _mm_loadu_ps(f + 4 * (x[c + 1] - lo)), 1);
}

// MixTwoColumns reading the source bytes directly.
__attribute__((target("avx2"))) inline __m256i MixTwoColumnsFromBytes(const RgbaBytes* row, const Taps& taps,
                                                                      int c) {
    // Two pairs a0 b0 a1 b1 regrouped as a0 a1 b0 b1.
    const __m128i regroup = _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
    const __m128i pairs = _mm_unpacklo_epi64(PixelPairBytes(row, taps.xa[c], taps.xb[c]),
                                             PixelPairBytes(row, taps.xa[c + 1], taps.xb[c + 1]));
    const __m128i ab = _mm_shuffle_epi8(pairs, regroup);
    return MixTwoColumns(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(ab)),
                         _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(ab, 8))), taps, c);
}

// Two pixels per operation. Whole blocks of 4 pixels; returns how many.
__attribute__((target("avx2"))) int MixColourRowAvx2(RgbaBytes* out, const RgbaBytes* row, const Taps taps,
                                                     float* f) {
    const int count = taps.count;
    int i = 0;
    if (f) {
        int j = taps.lo;
        for (; j + 1 <= taps.hi; j += 2) {
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + j));
            _mm256_storeu_ps(f + 4 * (j - taps.lo), _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two)));
        }
        if (j == taps.hi)
            _mm_storeu_ps(f + 4 * (j - taps.lo), SimdPixelToFloats(row[j]));
        for (; i + 4 <= count; i += 4) {
            const __m256i n01 = MixTwoColumns(FloatPixels(f, taps.xa, i, taps.lo),
                                              FloatPixels(f, taps.xb, i, taps.lo), taps, i);
            const __m256i n23 = MixTwoColumns(FloatPixels(f, taps.xa, i + 2, taps.lo),
                                              FloatPixels(f, taps.xb, i + 2, taps.lo), taps, i + 2);
            StoreFourPixels(out + i, n01, n23);
        }
        return i;
    }
    for (; i + 4 <= count; i += 4)
        StoreFourPixels(out + i, MixTwoColumnsFromBytes(row, taps, i),
                        MixTwoColumnsFromBytes(row, taps, i + 2));
    return i;
}
#endif

// Scratch row of a colour placement: pixel xa of the source row mixed toward
// pixel xb by t, all four channels, for every column of the span.
void MixColourRow(RgbaBytes* out, const RgbaBytes* row, const Taps taps, float* floats) {
    int i = 0;
#if defined(SX_HAVE_AVX2_DISPATCH)
    if (UseAvx2())
        i = MixColourRowAvx2(out, row, taps, floats);
    else
#endif
#if defined(SX_HAVE_PIXEL_SIMD)
        i = MixColourRowSse2(out, row, taps, floats);
#else
    (void)floats;
#endif
    for (; i < taps.count; ++i) {
        out[i] = row[taps.xa[i]];
        BlendPixelToward(out + i, row[taps.xb[i]], taps.t[i]);
    }
}

// ---- Row mix, alpha ---------------------------------------------------------

// The same for the alpha channel alone, into one byte per column.
void MixAlphaRow(uint8_t* out, const RgbaBytes* row, const Taps taps, float* /*floats*/) {
    const int count = taps.count;
    int i = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
    for (; i + 4 <= count; i += 4) {
        const int* xa = taps.xa + i;
        const int* xb = taps.xb + i;
        const __m128 a = _mm_cvtepi32_ps(
            _mm_setr_epi32(row[xa[0]].alpha, row[xa[1]].alpha, row[xa[2]].alpha, row[xa[3]].alpha));
        const __m128 b = _mm_cvtepi32_ps(
            _mm_setr_epi32(row[xb[0]].alpha, row[xb[1]].alpha, row[xb[2]].alpha, row[xb[3]].alpha));
        const __m128 v =
            _mm_add_ps(_mm_mul_ps(a, _mm_loadu_ps(taps.u + i)), _mm_mul_ps(b, _mm_loadu_ps(taps.t + i)));
        __m128i n = _mm_cvttps_epi32(v);
        n = _mm_packs_epi32(n, n);
        n = _mm_packus_epi16(n, n);
        const int32_t four = _mm_cvtsi128_si32(n);
        std::memcpy(out + i, &four, 4);
    }
#endif
    for (; i < count; ++i)
        out[i] = MixByte(row[taps.xa[i]].alpha, row[taps.xb[i]].alpha, taps.u[i], taps.t[i]);
}

// The two most recently mixed source rows of a band, with the source row
// each holds (-1: none).
template <typename Pixel> struct ScratchRows {
    Pixel* rows[2];
    int source[2] = {-1, -1};

    int slotOf(int r) const { return source[0] == r ? 0 : (source[1] == r ? 1 : -1); }

    // The slot holding source row r, mixing it across first if needed. The
    // slot `keep` is not overwritten; otherwise the lower source row goes
    // (rows are visited downward).
    template <typename MixRow> int fetch(int r, int keep, MixRow&& mixRow) {
        const int held = slotOf(r);
        if (held >= 0)
            return held;
        const int slot = keep >= 0 ? 1 - keep : (source[0] <= source[1] ? 0 : 1);
        mixRow(rows[slot], r);
        source[slot] = r;
        return slot;
    }
};

// The placement itself. dstRow(y) is row y of the destination; mixRow(out,
// sourceRow, taps, floats) writes a scratch row.
template <typename Pixel, typename DstRow, typename MixRow>
void PlaceBilinear(const ImageRgbaBytes* src, const Rect& S, const Rect& D, int x0, int y0, int x1, int y1,
                   DstRow dstRow, MixRow mixRow) {
    constexpr bool kColour = sizeof(Pixel) == 4;
    const float invW = 1.0f / float(MaxInt(int(D.right - D.left), 1));
    const float invH = 1.0f / float(MaxInt(int(D.bottom - D.top), 1));
    const float sw = S.right - S.left;
    const float sh = S.bottom - S.top;
    const int width = src->width;
    const int height = src->height;
    const int count = x1 - x0 + 1;

    // Column taps, once for the whole span.
    std::vector<int> xa(size_t(count), 0), xb(size_t(count), 0);
    std::vector<float> u(size_t(count), 0.0f), t(size_t(count), 0.0f);
    std::vector<float> u4(kColour ? 4 * size_t(count) : 0), t4(kColour ? 4 * size_t(count) : 0);
    Taps taps{xa.data(), xb.data(), u.data(), t.data(), u4.data(), t4.data(), count, width - 1, 0};
    for (int i = 0; i < count; ++i) {
        const float sx = S.left + ((float(x0 + i) - D.left) * sw) * invW;
        const int ix = int(sx);
        const int a = MinInt(MaxInt(ix, 0), width - 1);
        const float fx = sx - float(ix); // from the unclamped column, as the sampler does
        xa[size_t(i)] = a;
        xb[size_t(i)] = a < width - 1 ? a + 1 : a;
        u[size_t(i)] = 1.0f - fx;
        t[size_t(i)] = fx;
        if constexpr (kColour)
            for (size_t c = 0; c < 4; ++c) {
                u4[4 * size_t(i) + c] = u[size_t(i)];
                t4[4 * size_t(i) + c] = fx;
            }
        taps.lo = MinInt(taps.lo, a);
        taps.hi = MaxInt(taps.hi, xb[size_t(i)]);
    }

    // Each band gets its own two scratch rows (and float row), allocated here
    // so that the bands only compute: ParallelRows makes at most
    // ParallelThreadCount() bands.
    const size_t bands = size_t(ParallelThreadCount());
    const bool floatRow = kColour && UsesFloatRow(taps);
    const size_t floatsPerBand = floatRow ? 4 * size_t(taps.hi - taps.lo + 1) : 0;
    std::vector<Pixel> scratchRows(bands * 2 * size_t(count));
    std::vector<float> floatRows(bands * floatsPerBand);
    std::atomic<size_t> nextBand{0};

    // One job for the whole span; each band mixes its own scratch rows, so
    // its bytes do not depend on where the bands split.
    ParallelRows(y1 - y0 + 1, size_t(count), [&](int rowFirst, int rowEnd) {
        const size_t band = nextBand.fetch_add(1);
        ScratchRows<Pixel> scratch;
        scratch.rows[0] = scratchRows.data() + band * 2 * size_t(count);
        scratch.rows[1] = scratch.rows[0] + count;
        float* floats = floatRow ? floatRows.data() + band * floatsPerBand : nullptr;
        auto mixSourceRow = [&](Pixel* out, int r) { mixRow(out, ImageRow(src, r), taps, floats); };

        for (int y = y0 + rowFirst; y < y0 + rowEnd; ++y) {
            const float sy = S.top + ((float(y) - D.top) * sh) * invH;
            const int ya = MinInt(MaxInt(int(sy), 0), height - 1);
            const int yb = ya < height - 1 ? ya + 1 : ya;
            const float fy = sy - float(ya); // from the clamped row: may lie outside 0..1
            Pixel* out = dstRow(y) + x0;
            if (fy == 0.0f) {
                // a*1 + b*0 is exactly a: the top row as it is.
                const int top = scratch.fetch(ya, -1, mixSourceRow);
                std::memcpy(out, scratch.rows[top], size_t(count) * sizeof(Pixel));
                continue;
            }
            // Mixing a row toward itself is no shortcut: a*(1 - t) + a*t can
            // fall just below a and truncate to a - 1.
            const int top = scratch.fetch(ya, scratch.slotOf(yb), mixSourceRow);
            const int bottom = scratch.fetch(yb, top, mixSourceRow);
            MixBytesToward(
                reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(scratch.rows[top]),
                reinterpret_cast<const uint8_t*>(scratch.rows[bottom]), size_t(count) * sizeof(Pixel), fy);
        }
    });
}

} // namespace

void DrawBilinearSpan(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect& S, const Rect& D, int x0,
                      int y0, int x1, int y1) {
    PlaceBilinear<RgbaBytes>(
        src, S, D, x0, y0, x1, y1, [dst](int y) { return ImageRow(dst, y); }, MixColourRow);
}

void GreyDrawAlphaBilinearSpan(ImageGreyBytes* map, const ImageRgbaBytes* src, const Rect& S, const Rect& D,
                               int x0, int y0, int x1, int y1) {
    PlaceBilinear<uint8_t>(
        src, S, D, x0, y0, x1, y1, [map](int y) { return GreyRow(map, y); }, MixAlphaRow);
}

} // namespace sx
