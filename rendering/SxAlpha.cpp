// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxAlpha.h"

#include "SxBilinearPlace.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"
#include "SxResample.h"

#include <cstring>

namespace sx {

namespace {

// Alpha bytes are scaled by a mask or a fade, or taken from an image and resampled into a grey
// map. The two scaling functions fill a 256-entry table, hand row ranges to ParallelRows, take
// four pixels at a time where SIMD is available and finish the rest from the table, so both paths
// have to give equal bytes. Placement tries a one-to-one copy first, then picks a path by mode;
// the box average asks BoxSpan which source pixels lie under each map pixel.
inline uint8_t ClampToByte(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Source indices i of a box-average footprint, first <= i < end: int(lo) <= i
// and float(i) < hi, hi raised to lo + 1 when not above lo (at least one pixel
// when enlarging) and lowered to limit. The same rule ImageDrawRect uses.
struct Span {
    int first;
    int end;
};

Span BoxSpan(float lo, float hi, int limit) {
    if (!(hi > lo))
        hi = lo + 1.0f;
    if (float(limit) < hi)
        hi = float(limit);
    // Partly covered pixels count in full: lo 1.5 and hi 3.2 give first 1 and end 4, so pixels 1,
    // 2 and 3. With lo at or past limit the loop never runs and the span is empty; a negative lo
    // can give a negative first, which callers must skip when reading.
    const int first = int(lo);
    int end = first;
    while (float(end) < hi)
        ++end;
    return Span{first, end};
}

void CopySameSize(ImageGreyBytes* map, const ImageRgbaBytes* src, const Rect& S, const Rect& D) {
    const int sx0 = int(S.left), sy0 = int(S.top);
    // The shift between whole-pixel corners: S.left 2 and D.left 5 send source column 2 to map
    // column 5. Fractions of either corner are dropped.
    const int shiftX = int(D.left) - sx0, shiftY = int(D.top) - sy0;
    // The source rectangle bounds the copy and its bottom and right are exclusive, so S 0..4 onto
    // D 10..14 writes map columns 10 to 13 and leaves 14 alone.
    for (int sy = MaxInt(sy0, 0); sy < src->height && float(sy) < S.bottom; ++sy) {
        const int my = sy + shiftY;
        if (my < 0)
            continue;
        // Map rows only grow from here, so nothing later can land inside; rows above the map are
        // skipped instead because later ones may.
        if (my >= map->height)
            break;
        const RgbaBytes* row = ImageRow(src, sy);
        uint8_t* out = GreyRow(map, my);
        for (int sx = MaxInt(sx0, 0); sx < src->width && float(sx) < S.right; ++sx) {
            const int mx = sx + shiftX;
            if (mx < 0)
                continue;
            if (mx >= map->width)
                break;
            out[mx] = row[sx].alpha;
        }
    }
}

} // namespace

#if SX_HAVE_PIXEL_SIMD
namespace {

// Four pixels' alpha bytes (the low byte of each word) as floats.
inline __m128 AlphaLanes(__m128i px) {
    return _mm_cvtepi32_ps(_mm_and_si128(px, _mm_set1_epi32(0xFF)));
}

// The four pixels with their alpha bytes replaced by int(v), clamped to
// 0..255 by saturating packs exactly as ClampToByte clamps.
inline __m128i WithAlpha(__m128i px, __m128 v) {
    __m128i a = _mm_cvttps_epi32(v);
    // Signed then unsigned saturation does the clamping: 300 becomes 255 and -5 becomes 0. Each
    // lane therefore fits its low byte and cannot spill into the colours in the final OR.
    a = _mm_packs_epi32(a, a);
    a = _mm_unpacklo_epi8(_mm_packus_epi16(a, a), _mm_setzero_si128()); // bytes 0..3 -> 16-bit lanes
    a = _mm_unpacklo_epi16(a, _mm_setzero_si128());                      // -> 32-bit lanes
    return _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(0xFF), px), a);
}

} // namespace
#endif

void ImageMaskAlpha(ImageRgbaBytes* img, const ImageGreyBytes* map) {
    if (map->width != img->width || map->height != img->height)
        return;
    float scale[256];
    for (int m = 0; m < 256; ++m)
        scale[m] = float(m) / 255.0f;
    const size_t w = size_t(img->width);
    ParallelRows(img->height, w, [&](int rowFirst, int rowEnd) {
        RgbaBytes* p = img->pixels;
        const uint8_t* m = map->data;
        // Rows have no padding, so one flat index serves pixels and map bytes alike, and vectors
        // may run across row ends; at most three pixels per range are left for the scalar loop.
        size_t i = size_t(rowFirst) * w;
        const size_t end = size_t(rowEnd) * w;
#if SX_HAVE_PIXEL_SIMD
        // The same division and product per lane as the table's entries.
        const __m128 by255 = _mm_set1_ps(255.0f);
        for (; i + 4 <= end; i += 4) {
            uint32_t m4;
            // memcpy reads the four map bytes without needing m + i to be aligned.
            std::memcpy(&m4, m + i, 4);
            const __m128i mBytes = _mm_cvtsi32_si128(int(m4));
            const __m128i mLanes =
                _mm_unpacklo_epi16(_mm_unpacklo_epi8(mBytes, _mm_setzero_si128()), _mm_setzero_si128());
            const __m128 s = _mm_div_ps(_mm_cvtepi32_ps(mLanes), by255);
            __m128i* at = reinterpret_cast<__m128i*>(p + i);
            const __m128i px = _mm_loadu_si128(at);
            _mm_storeu_si128(at, WithAlpha(px, _mm_mul_ps(AlphaLanes(px), s)));
        }
#endif
        for (; i < end; ++i)
            p[i].alpha = ClampToByte(int(float(p[i].alpha) * scale[m[i]]));
    });
}

void ImageFadeAlpha(ImageRgbaBytes* img, float fade) {
    // A fade outside 0..1 is accepted: fade -1 gives k 2, and alpha 200 becomes 400, clamped to
    // 255; a fade above 1 gives 0.
    const float k = 1.0f - fade;
    uint8_t faded[256];
    for (int a = 0; a < 256; ++a)
        faded[a] = ClampToByte(int(float(a) * k));
    const size_t w = size_t(img->width);
    ParallelRows(img->height, w, [&](int rowFirst, int rowEnd) {
        RgbaBytes* p = img->pixels;
        size_t i = size_t(rowFirst) * w;
        const size_t end = size_t(rowEnd) * w;
#if SX_HAVE_PIXEL_SIMD
        const __m128 kv = _mm_set1_ps(k);
        for (; i + 4 <= end; i += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(p + i);
            const __m128i px = _mm_loadu_si128(at);
            _mm_storeu_si128(at, WithAlpha(px, _mm_mul_ps(AlphaLanes(px), kv)));
        }
#endif
        for (; i < end; ++i)
            p[i].alpha = faded[p[i].alpha];
    });
}

void GreyDrawAlphaRect(ImageGreyBytes* map, const ImageRgbaBytes* src, const Rect* srcRect,
                       const Rect* dstRect, int mode) {
    const Rect S = *srcRect;
    const Rect D = *dstRect;
    // Sizes are compared after truncation, so widths 4.2 and 4.9 count as equal. This comes before
    // the mode check, so even an unknown mode copies here.
    if (int(S.right - S.left) == int(D.right - D.left) && int(S.bottom - S.top) == int(D.bottom - D.top)) {
        CopySameSize(map, src, S, D);
        return;
    }
    if (mode < 0 || mode > ResampleBoxAverage)
        return;
    const int x0 = MaxInt(int(D.left), 0);
    const int y0 = MaxInt(int(D.top), 0);
    // x1 and y1 are inclusive: D.right 10 on a map 10 wide gives 9. A rectangle wholly off the map
    // can leave x1 below x0.
    const int x1 = MinInt(int(D.right), map->width - 1);
    const int y1 = MinInt(int(D.bottom), map->height - 1);
    const float sw = S.right - S.left;
    const float sh = S.bottom - S.top;
    // At least 1, so the divisions below stay defined for a rectangle narrower than one pixel.
    const int wd = MaxInt(int(D.right - D.left), 1);
    const int hd = MaxInt(int(D.bottom - D.top), 1);

    if (mode == 0) { // nearest
        for (int y = y0; y <= y1; ++y) {
            // Truncated, not rounded: source 0..4 onto map 0..2 samples 0, 2 and 4. Dividing last
            // keeps evenly divisible positions whole, so truncation does not drop them to the
            // pixel before.
            const int sy = int(S.top + ((float(y) - D.top) * sh) / float(hd));
            uint8_t* out = GreyRow(map, y);
            for (int x = x0; x <= x1; ++x)
                out[x] = ImageGetPixel(src, int(S.left + ((float(x) - D.left) * sw) / float(wd)), sy).alpha;
        }
        return;
    }

    if (mode == ResampleBilinear) {
        // Without this an empty range could reach memset as a negative length turned into a huge
        // size_t.
        if (x1 < x0 || y1 < y0)
            return;
        if (src->width <= 0 || src->height <= 0) { // every sample of an empty image is 0
            for (int y = y0; y <= y1; ++y)
                std::memset(GreyRow(map, y) + x0, 0, size_t(x1 - x0 + 1));
            return;
        }
        GreyDrawAlphaBilinearSpan(map, src, S, D, x0, y0, x1, y1);
        return;
    }
    if (mode == ResampleBicubic) {
        const float invW = 1.0f / float(wd);
        const float invH = 1.0f / float(hd);
        ParallelRows(y1 - y0 + 1, size_t(x1 - x0 + 1), [&](int rowFirst, int rowEnd) {
            for (int y = y0 + rowFirst; y < y0 + rowEnd; ++y) {
                const float fy = ((float(y) - D.top) * sh) * invH + S.top;
                uint8_t* out = GreyRow(map, y);
                for (int x = x0; x <= x1; ++x)
                    out[x] = ImageSample(src, mode, S.left + ((float(x) - D.left) * sw) * invW, fy).alpha;
            }
        });
        return;
    }

    // Box average: float sums of whole source pixels, positions outside the
    // source adding 0 but counted, the mean truncated.
    const float invW = 1.0f / (D.right - D.left);
    // The box average scales by the true size rather than wd and hd, hence the need for rectangles
    // of positive size.
    const float invH = 1.0f / (D.bottom - D.top);
    ParallelRows(y1 - y0 + 1, size_t(x1 - x0 + 1), [&](int rowFirst, int rowEnd) {
        for (int y = y0 + rowFirst; y < y0 + rowEnd; ++y) {
            // Neighbouring footprints share an edge, and a source row cut by it counts in both:
            // five rows onto two give rows 0 to 2, then 2 to 4.
            const Span rows = BoxSpan(S.top + ((float(y) - D.top) * sh) * invH,
                                      S.top + ((float(y + 1) - D.top) * sh) * invH, src->height);
            const int rowCount = rows.end > rows.first ? rows.end - rows.first : 0;
            uint8_t* out = GreyRow(map, y);
            for (int x = x0; x <= x1; ++x) {
                const Span cols = BoxSpan(S.left + ((float(x) - D.left) * sw) * invW,
                                          S.left + ((float(x + 1) - D.left) * sw) * invW, src->width);
                // Positions before 0 are in the count though the loops skip them: columns -2 to 1
                // holding alpha 200 at 0 and 1 average 100 over one row. Positions past the far
                // edges were already cut off by BoxSpan.
                const int n = rowCount * (cols.end > cols.first ? cols.end - cols.first : 0);
                // A footprint entirely past the source writes 0 and avoids dividing by zero below.
                if (n == 0) {
                    out[x] = 0;
                    continue;
                }
                // Whole numbers add exactly in a float up to 16777216, so footprints of up to
                // 65793 opaque pixels sum without rounding.
                float sum = 0.0f;
                for (int r = MaxInt(rows.first, 0); r < rows.end; ++r) {
                    const RgbaBytes* row = ImageRow(src, r);
                    for (int c = MaxInt(cols.first, 0); c < cols.end; ++c)
                        sum += float(row[c].alpha);
                }
                out[x] = ClampToByte(int(sum * (1.0f / float(n))));
            }
        }
    });
}

} // namespace sx
