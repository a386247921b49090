// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxResample.h"

#include "SxBilinearPlace.h"
#include "SxBlend.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sx {

namespace {

bool IsKnownMode(ResampleMode mode) {
    return mode == ResampleBilinear || mode == ResampleBicubic || mode == ResampleBoxAverage;
}

// Cubic convolution kernel with parameter -0.5; a^2 and a^3 are formed first
// and the terms summed left to right.
inline float CubicWeight(float t) {
    const float a = std::fabs(t);
    const float a2 = a * a;
    const float a3 = a2 * a;
    if (a < 1.0f)
        return 1.5f * a3 - 2.5f * a2 + 1.0f;
    return -0.5f * a3 + 2.5f * a2 - 4.0f * a + 2.0f;
}

inline uint8_t ClampToByte(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Column pair and fraction of a bilinear sample. fx is measured from the
// unclamped int(x), fy (by the caller) from the clamped row: both as the
// sampler has always done.
struct BilinearColumn {
    int xa;
    int xb;
    float fx;
};

inline BilinearColumn BilinearColumnAt(int width, float x) {
    const int ix = int(x);
    const int xa = MinInt(MaxInt(ix, 0), width - 1);
    return BilinearColumn{xa, xa < width - 1 ? xa + 1 : xa, x - float(ix)};
}

inline int BilinearRow(int height, float y) {
    return MinInt(MaxInt(int(y), 0), height - 1);
}

inline RgbaBytes MixBilinear(const RgbaBytes* rowA, const RgbaBytes* rowB, BilinearColumn c, float fy) {
    RgbaBytes top = rowA[c.xa];
    BlendPixelToward(&top, rowA[c.xb], c.fx);
    RgbaBytes bottom = rowB[c.xa];
    BlendPixelToward(&bottom, rowB[c.xb], c.fx);
    BlendPixelToward(&top, bottom, fy);
    return top;
}

RgbaBytes SampleBilinear(const ImageRgbaBytes* img, float x, float y) {
    const int ya = BilinearRow(img->height, y);
    const int yb = ya < img->height - 1 ? ya + 1 : ya;
    return MixBilinear(ImageRow(img, ya), ImageRow(img, yb), BilinearColumnAt(img->width, x), y - float(ya));
}

RgbaBytes SampleBicubic(const ImageRgbaBytes* img, float x, float y) {
    const int ix = int(x);
    const int iy = int(y);
    const float fx = x - float(ix);
    const float fy = y - float(iy);
    const float wx[4] = {CubicWeight(1.0f + fx), CubicWeight(fx), CubicWeight(1.0f - fx),
                         CubicWeight(2.0f - fx)};
    const float wy[4] = {CubicWeight(1.0f + fy), CubicWeight(fy), CubicWeight(1.0f - fy),
                         CubicWeight(2.0f - fy)};
    int cols[4];
    for (int i = 0; i < 4; ++i)
        cols[i] = MinInt(MaxInt(ix - 1 + i, 0), img->width - 1);

    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int j = 0; j < 4; ++j) {
        const RgbaBytes* row = ImageRow(img, MinInt(MaxInt(iy - 1 + j, 0), img->height - 1));
        float h[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            const RgbaBytes tap = row[cols[i]];
            h[0] += wx[i] * float(tap.alpha);
            h[1] += wx[i] * float(tap.red);
            h[2] += wx[i] * float(tap.green);
            h[3] += wx[i] * float(tap.blue);
        }
        for (int k = 0; k < 4; ++k)
            v[k] += wy[j] * h[k];
    }
    return RgbaBytes{ClampToByte(int(v[0] + 0.5f)), ClampToByte(int(v[1] + 0.5f)),
                     ClampToByte(int(v[2] + 0.5f)), ClampToByte(int(v[3] + 0.5f))};
}

// First source index and one past the last of a box-average footprint:
// int(lo) <= i and float(i) < hi, with hi raised to lo + 1 when it does not
// exceed lo and lowered to limit.
struct BoxSpan {
    int first;
    int end;
};

inline BoxSpan BoxSpanOf(float lo, float hi, int limit) {
    if (!(hi > lo))
        hi = lo + 1.0f;
    if (float(limit) < hi)
        hi = float(limit);
    const int first = int(lo);
    int end = first;
    while (float(end) < hi)
        ++end;
    return BoxSpan{first, end};
}

// Output columns handled per pass of the box average: their source spans are
// computed once into a stack table instead of once per row.
constexpr int kBoxTileColumns = 1024;

// Channel sums of a block, in float as the box average defines them: rows in
// order, each row left to right.
void BoxSumFloat(const ImageRgbaBytes* src, int row0, int row1, int col0, int col1, float sum[4]) {
    float sa = 0.0f, sr = 0.0f, sg = 0.0f, sb = 0.0f;
    for (int r = row0; r < row1; ++r) {
        const RgbaBytes* p = ImageRow(src, r) + col0;
        const RgbaBytes* const end = ImageRow(src, r) + col1;
        for (; p < end; ++p) {
            sa += float(p->alpha);
            sr += float(p->red);
            sg += float(p->green);
            sb += float(p->blue);
        }
    }
    sum[0] = sa, sum[1] = sr, sum[2] = sg, sum[3] = sb;
}

// Up to this many positions every partial float sum of bytes is a whole
// number below 2^24, so the float sums are exact and equal to integer sums.
constexpr int kExactFloatSumPositions = (1 << 24) / 255;

// BoxSumFloat for blocks of at most kExactFloatSumPositions: the same numbers
// from integer sums.
void BoxSumExact(const ImageRgbaBytes* src, int row0, int row1, int col0, int col1, float sum[4]) {
#if defined(SX_HAVE_PIXEL_SIMD)
    const __m128i z = _mm_setzero_si128();
    __m128i acc = z; // 32-bit lanes in channel order
    for (int r = row0; r < row1; ++r) {
        const RgbaBytes* p = ImageRow(src, r) + col0;
        const RgbaBytes* const end = ImageRow(src, r) + col1;
        for (; p + 2 <= end; p += 2) {
            const __m128i two = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), z);
            acc = _mm_add_epi32(acc, _mm_add_epi32(_mm_unpacklo_epi16(two, z), _mm_unpackhi_epi16(two, z)));
        }
        if (p < end) {
            const __m128i one = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(RgbaWord(*p))), z);
            acc = _mm_add_epi32(acc, _mm_unpacklo_epi16(one, z));
        }
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
    for (int k = 0; k < 4; ++k)
        sum[k] = float(lanes[k]);
#else
    int32_t sa = 0, sr = 0, sg = 0, sb = 0;
    for (int r = row0; r < row1; ++r) {
        const RgbaBytes* p = ImageRow(src, r) + col0;
        const RgbaBytes* const end = ImageRow(src, r) + col1;
        for (; p < end; ++p) {
            sa += p->alpha;
            sr += p->red;
            sg += p->green;
            sb += p->blue;
        }
    }
    sum[0] = float(sa), sum[1] = float(sr), sum[2] = float(sg), sum[3] = float(sb);
#endif
}

void DrawBoxAverage(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect& S, const Rect& D, int x0,
                    int y0, int x1, int y1) {
    const float invW = 1.0f / (D.right - D.left);
    const float invH = 1.0f / (D.bottom - D.top);
    const float sw = S.right - S.left;
    const float sh = S.bottom - S.top;

    struct Column {
        int first; // first column inside the image (positions left of 0 add zero)
        int end;
        int count; // positions visited, including those left of the image
    };
    Column cols[kBoxTileColumns];

    for (int tx0 = x0; tx0 <= x1; tx0 += kBoxTileColumns) {
        const int tx1 = MinInt(x1, tx0 + kBoxTileColumns - 1);
        for (int x = tx0; x <= tx1; ++x) {
            const float left = S.left + ((float(x) - D.left) * sw) * invW;
            const float right = S.left + ((float(x + 1) - D.left) * sw) * invW;
            const BoxSpan s = BoxSpanOf(left, right, src->width);
            const int count = s.end > s.first ? s.end - s.first : 0;
            cols[x - tx0] = Column{MaxInt(s.first, 0), s.end, count};
        }
        ParallelRows(y1 - y0 + 1, size_t(tx1 - tx0 + 1), [&](int rowFirst, int rowEnd) {
            for (int y = y0 + rowFirst; y < y0 + rowEnd; ++y) {
                const float top = S.top + ((float(y) - D.top) * sh) * invH;
                const float bottom = S.top + ((float(y + 1) - D.top) * sh) * invH;
                const BoxSpan rows = BoxSpanOf(top, bottom, src->height);
                const int rowCount = rows.end > rows.first ? rows.end - rows.first : 0;
                const int firstRow = MaxInt(rows.first, 0);
                RgbaBytes* out = ImageRow(dst, y);
                for (int x = tx0; x <= tx1; ++x) {
                    const Column c = cols[x - tx0];
                    const int n = rowCount * c.count;
                    if (n == 0) {
                        out[x] = RgbaBytes{0, 0, 0, 0};
                        continue;
                    }
                    // Visiting order as in the plain form: rows, then columns.
                    // Positions outside the image would add 0 and are skipped.
                    float sum[4];
                    if (n <= kExactFloatSumPositions)
                        BoxSumExact(src, firstRow, rows.end, c.first, c.end, sum);
                    else
                        BoxSumFloat(src, firstRow, rows.end, c.first, c.end, sum);
                    const float inv = 1.0f / float(n);
                    out[x] = RgbaBytes{ClampToByte(int(sum[0] * inv)), ClampToByte(int(sum[1] * inv)),
                                       ClampToByte(int(sum[2] * inv)), ClampToByte(int(sum[3] * inv))};
                }
            }
        });
    }
}

void DrawBicubic(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect& S, const Rect& D, int x0, int y0,
                 int x1, int y1) {
    const float invW = 1.0f / float(MaxInt(int(D.right - D.left), 1));
    const float invH = 1.0f / float(MaxInt(int(D.bottom - D.top), 1));
    const float sw = S.right - S.left;
    const float sh = S.bottom - S.top;
    for (int y = y0; y <= y1; ++y) {
        const float sy = S.top + ((float(y) - D.top) * sh) * invH;
        RgbaBytes* out = ImageRow(dst, y);
        for (int x = x0; x <= x1; ++x)
            out[x] = SampleBicubic(src, S.left + ((float(x) - D.left) * sw) * invW, sy);
    }
}

} // namespace

void FitRectInRect(Rect* rect, const Rect* bounds) {
    const int w = int(rect->right - rect->left);
    const int h = int(rect->bottom - rect->top);
    if (w == 0 || h == 0)
        return;
    const int W = int(bounds->right - bounds->left);
    const int H = int(bounds->bottom - bounds->top);
    // 64-bit products: a 24 MP photo against a large box must not overflow.
    int64_t newW = W;
    int64_t newH = int64_t(W) * h / w;
    if (H < newH) {
        newW = int64_t(H) * w / h;
        newH = H;
    }
    const int64_t offX = (W - newW) / 2;
    const int64_t offY = (H - newH) / 2;
    rect->left = float(offX);
    rect->right = float(offX + newW);
    rect->top = float(offY);
    rect->bottom = float(offY + newH);
}

void ImageDrawRect(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect* srcRect, const Rect* dstRect,
                   ResampleMode mode) {
    if (!IsKnownMode(mode))
        return;
    const Rect S = *srcRect;
    const Rect D = *dstRect;
    const int w = int(S.right - S.left);
    const int h = int(S.bottom - S.top);
    if (w == int(D.right - D.left) && h == int(D.bottom - D.top)) {
        const Rect exact{S.left, S.top, S.left + float(w), S.top + float(h)};
        const Point origin{D.left, D.top};
        ImageCopyRect(dst, src, &exact, &origin);
        return;
    }
    const int x0 = MaxInt(int(D.left), 0);
    const int y0 = MaxInt(int(D.top), 0);
    const int x1 = MinInt(int(D.right), dst->width - 1);
    const int y1 = MinInt(int(D.bottom), dst->height - 1);
    if (x1 < x0 || y1 < y0)
        return;
    if (mode == ResampleBoxAverage) {
        DrawBoxAverage(dst, src, S, D, x0, y0, x1, y1);
        return;
    }
    // Sampling clamps into the source; an empty source has nothing to clamp to.
    if (src->width <= 0 || src->height <= 0)
        return;
    if (mode == ResampleBilinear)
        DrawBilinearSpan(dst, src, S, D, x0, y0, x1, y1);
    else
        DrawBicubic(dst, src, S, D, x0, y0, x1, y1);
}

void ImageCopyRect(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect* srcRect,
                   const Point* dstOrigin) {
    const Rect S = *srcRect;
    const float ox = float(int(dstOrigin->x));
    const float oy = float(int(dstOrigin->y));
    const int dx = int(ox - S.left);
    const int dy = int(oy - S.top);
    const int x0 = MaxInt(MaxInt(int(ox), 0), dx);
    const int y0 = MaxInt(MaxInt(int(oy), 0), dy);
    const int x1 = MinInt(MinInt(int(float(dx) + S.right), dst->width - 1), src->width - 1 + dx);
    const int y1 = MinInt(MinInt(int(float(dy) + S.bottom), dst->height - 1), src->height - 1 + dy);
    if (dst->width == src->width && dst->height == src->height && x0 == 0 && y0 == 0 &&
        x1 == src->width - 1 && y1 == src->height - 1 && ox == 0.0f && oy == 0.0f) {
        ImageCopyPixels(dst, src);
        return;
    }
    if (x1 < x0 || y1 < y0)
        return;
    const size_t bytes = size_t(x1 - x0 + 1) * sizeof(RgbaBytes);
    // Within one image, walk rows away from the overlap so that no source row
    // is overwritten before it is read; memmove handles overlap inside a row.
    const bool upward = dst == src && dy > 0;
    for (int i = 0; i <= y1 - y0; ++i) {
        const int y = upward ? y1 - i : y0 + i;
        std::memmove(ImageRow(dst, y) + x0, ImageRow(src, y - dy) + (x0 - dx), bytes);
    }
}

RgbaBytes ImageSample(const ImageRgbaBytes* img, ResampleMode mode, float x, float y) {
    if (img->width <= 0 || img->height <= 0)
        return RgbaBytes{0, 0, 0, 0};
    if (mode == ResampleBilinear)
        return SampleBilinear(img, x, y);
    if (mode == ResampleBicubic)
        return SampleBicubic(img, x, y);
    if (mode == ResampleBoxAverage) // a point's box is the one pixel holding it
        return ImageRow(img, BilinearRow(img->height, y))[BilinearRow(img->width, x)];
    return RgbaBytes{0, 0, 0, 0};
}

} // namespace sx
