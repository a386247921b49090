#include "SxBilinearPlace.h"

#include "SxBlend.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"

#include <cstdint>
#include <cstring>

// A bilinear sample is top := row ya mixed across by fx, bottom := row yb
// mixed across by fx, then top mixed toward bottom by fy, each mix truncated
// to bytes before the next. The two row mixes depend only on the source row
// and the destination column, so each needed source row is mixed across once
// per band into a scratch row (the exact truncated bytes), and every
// destination row is then one vertical mix of two scratch rows. Stretching a
// texture three times over shares each scratch row among about three
// destination rows, as top of one and bottom of the next.

namespace {

// Destination columns per pass: their taps and the two scratch rows stay on
// the stack (24 KB for colour rows).
constexpr int kTileColumns = 1024;

// Column taps of one pass, one array per field so that the grey kernel loads
// four columns' fractions at once. u = 1 - t, computed once as the mix does.
struct Taps {
    int xa[kTileColumns];
    int xb[kTileColumns];
    float u[kTileColumns];
    float t[kTileColumns];
};

// One channel of SxBlendPixelToward.
inline uint8_t MixByte(uint8_t a, uint8_t b, float u, float t) {
    const int n = int(float(a) * u + float(b) * t);
    return uint8_t(n < 0 ? 0 : (n > 255 ? 255 : n));
}

// out[i] := a[i] mixed toward b[i] by t, one channel of SxBlendPixelToward
// per byte. t may lie outside 0..1 (rows above the source or past its last
// row), so the clamp stays: the saturating packs give it for free.
void MixBytesToward(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count, float t) {
    const float u = 1.0f - t;
    size_t i = 0;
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

#if defined(SX_HAVE_PIXEL_SIMD)
// Pixels xa and xb of a row as four float lanes each, in channel order.
inline void LoadPixelPair(const SxRgbaBytes* row, int xa, int xb, __m128* a, __m128* b) {
    const __m128i z = _mm_setzero_si128();
    __m128i v;
    if (xb == xa + 1)
        v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + xa));
    else
        v = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(SxRgbaWord(row[xa]))),
                               _mm_cvtsi32_si128(int(SxRgbaWord(row[xb]))));
    v = _mm_unpacklo_epi8(v, z);
    *a = _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, z));
    *b = _mm_cvtepi32_ps(_mm_unpackhi_epi16(v, z));
}
#endif

// Scratch row of a colour placement: pixel xa of the source row mixed toward
// pixel xb by t, all four channels, for every column of the pass.
void MixColourRow(SxRgbaBytes* out, const SxRgbaBytes* row, const Taps& taps, int count) {
    int i = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
    for (; i + 4 <= count; i += 4) {
        __m128 v[4];
        for (int k = 0; k < 4; ++k) {
            __m128 a, b;
            LoadPixelPair(row, taps.xa[i + k], taps.xb[i + k], &a, &b);
            v[k] = _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(taps.u[i + k])),
                              _mm_mul_ps(b, _mm_set1_ps(taps.t[i + k])));
        }
        SxSimdTruncateTo4Pixels(out + i, v);
    }
#endif
    for (; i < count; ++i) {
        out[i] = row[taps.xa[i]];
        SxBlendPixelToward(out + i, row[taps.xb[i]], taps.t[i]);
    }
}

// The same for the alpha channel alone, into one byte per column.
void MixAlphaRow(uint8_t* out, const SxRgbaBytes* row, const Taps& taps, int count) {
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

// The two most recently mixed source rows of a pass, with the source row each
// holds (-1: none).
template <typename Pixel> struct ScratchRows {
    Pixel rows[2][kTileColumns];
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
// sourceRow, taps, count) writes a scratch row.
template <typename Pixel, typename DstRow, typename MixRow>
void PlaceBilinear(const SxImageRgbaBytes* src, const SxRect& S, const SxRect& D, int x0, int y0, int x1,
                   int y1, DstRow dstRow, MixRow mixRow) {
    const float invW = 1.0f / float(SxMaxInt(int(D.right - D.left), 1));
    const float invH = 1.0f / float(SxMaxInt(int(D.bottom - D.top), 1));
    const float sw = S.right - S.left;
    const float sh = S.bottom - S.top;
    const int width = src->width;
    const int height = src->height;

    // One job for the whole span; each band mixes its own scratch rows, so
    // its bytes do not depend on where the bands split.
    SxParallelRows(y1 - y0 + 1, size_t(x1 - x0 + 1), [&](int rowFirst, int rowEnd) {
        Taps taps;
        ScratchRows<Pixel> scratch;
        for (int tx0 = x0; tx0 <= x1; tx0 += kTileColumns) {
            const int count = SxMinInt(x1 - tx0 + 1, kTileColumns);
            for (int i = 0; i < count; ++i) {
                const float sx = S.left + ((float(tx0 + i) - D.left) * sw) * invW;
                const int ix = int(sx);
                const int xa = SxMinInt(SxMaxInt(ix, 0), width - 1);
                const float fx = sx - float(ix); // from the unclamped column, as the sampler does
                taps.xa[i] = xa;
                taps.xb[i] = xa < width - 1 ? xa + 1 : xa;
                taps.u[i] = 1.0f - fx;
                taps.t[i] = fx;
            }
            scratch.source[0] = scratch.source[1] = -1;
            auto mixSourceRow = [&](Pixel* out, int r) { mixRow(out, SxImageRow(src, r), taps, count); };

            for (int y = y0 + rowFirst; y < y0 + rowEnd; ++y) {
                const float sy = S.top + ((float(y) - D.top) * sh) * invH;
                const int ya = SxMinInt(SxMaxInt(int(sy), 0), height - 1);
                const int yb = ya < height - 1 ? ya + 1 : ya;
                const float fy = sy - float(ya); // from the clamped row: may lie outside 0..1
                Pixel* out = dstRow(y) + tx0;
                if (fy == 0.0f) {
                    // a*1 + b*0 is exactly a: the top row as it is.
                    const int top = scratch.fetch(ya, -1, mixSourceRow);
                    std::memcpy(out, scratch.rows[top], size_t(count) * sizeof(Pixel));
                    continue;
                }
                // Mixing a row toward itself is no shortcut: a*(1 - t) + a*t
                // can fall just below a and truncate to a - 1.
                const int top = scratch.fetch(ya, scratch.slotOf(yb), mixSourceRow);
                const int bottom = scratch.fetch(yb, top, mixSourceRow);
                MixBytesToward(reinterpret_cast<uint8_t*>(out),
                               reinterpret_cast<const uint8_t*>(scratch.rows[top]),
                               reinterpret_cast<const uint8_t*>(scratch.rows[bottom]),
                               size_t(count) * sizeof(Pixel), fy);
            }
        }
    });
}

} // namespace

void SxDrawBilinearSpan(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src, const SxRect& S, const SxRect& D,
                        int x0, int y0, int x1, int y1) {
    PlaceBilinear<SxRgbaBytes>(
        src, S, D, x0, y0, x1, y1, [dst](int y) { return SxImageRow(dst, y); }, MixColourRow);
}

void SxGreyDrawAlphaBilinearSpan(SxImageGreyBytes* map, const SxImageRgbaBytes* src, const SxRect& S,
                                 const SxRect& D, int x0, int y0, int x1, int y1) {
    PlaceBilinear<uint8_t>(
        src, S, D, x0, y0, x1, y1, [map](int y) { return SxGreyRow(map, y); }, MixAlphaRow);
}
