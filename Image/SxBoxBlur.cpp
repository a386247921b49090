// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBoxBlur.h"

#include "SxBlend.h"
#include "SxPixelSimd.h"

#include <cmath>
#include <memory>
#include <vector>

namespace sx {

namespace {

// Running sums of one column or window: channels and the number of pixels
// inside, in float as the blur has always kept them. They are exact while a
// window holds fewer than 2^24 / 255 pixels (r below 128); beyond that the
// result depends on the order of the additions, which every form keeps.
struct Sums {
    float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f, n = 0.0f;

    void add(RgbaBytes p) {
        a += float(p.alpha);
        r += float(p.red);
        g += float(p.green);
        b += float(p.blue);
        n += 1.0f;
    }
    void remove(RgbaBytes p) {
        a -= float(p.alpha);
        r -= float(p.red);
        g -= float(p.green);
        b -= float(p.blue);
        n -= 1.0f;
    }
    void add(const Sums& s) {
        a += s.a;
        r += s.r;
        g += s.g;
        b += s.b;
        n += s.n;
    }
    void remove(const Sums& s) {
        a -= s.a;
        r -= s.r;
        g -= s.g;
        b -= s.b;
        n -= s.n;
    }
    RgbaBytes mean() const {
        return RgbaBytes{uint8_t(int(a / n)), uint8_t(int(r / n)), uint8_t(int(g / n)), uint8_t(int(b / n))};
    }
};

#if defined(SX_HAVE_PIXEL_SIMD)
// The blur proper with the four channel sums of a column or window in one
// register. Every column holds the same number of rows at a given row y, so
// one count per row replaces the per-column counts; all counts are small
// whole numbers, exact in float in any order.
void BoxBlurKernel(const ImageRgbaBytes* src, ImageRgbaBytes* dst, int r) {
    const int W = MinInt(src->width, dst->width);
    const int H = MinInt(src->height, dst->height);
    if (W <= 0 || H <= 0)
        return;
    // Four floats per column: the channel sums in memory order.
    std::vector<float> columns(size_t(W) * 4, 0.0f);
    float* const colBase = columns.data();
    auto col = [colBase](int x) { return colBase + size_t(x) * 4; };
    float rowsInColumn = 0.0f;
    for (int y = 0; y < MinInt(r, H); ++y) {
        const RgbaBytes* row = ImageRow(src, y);
        for (int x = 0; x < W; ++x)
            _mm_storeu_ps(col(x), _mm_add_ps(_mm_loadu_ps(col(x)), SimdPixelToFloats(row[x])));
        rowsInColumn += 1.0f;
    }
    for (int y = 0; y < H; ++y) {
        const RgbaBytes* entering = y + r < H ? ImageRow(src, y + r) : nullptr;
        const RgbaBytes* leaving = y - r >= 0 ? ImageRow(src, y - r) : nullptr;
        if (entering)
            rowsInColumn += 1.0f;
        if (leaving)
            rowsInColumn -= 1.0f;
        RgbaBytes* out = ImageRow(dst, y);
        __m128 window = _mm_setzero_ps();
        float n = 0.0f;
        for (int l = -r; l < W; ++l) {
            const int m = l + r;
            if (m < W) {
                __m128 c = _mm_loadu_ps(col(m));
                if (entering)
                    c = _mm_add_ps(c, SimdPixelToFloats(entering[m]));
                if (leaving)
                    c = _mm_sub_ps(c, SimdPixelToFloats(leaving[m]));
                _mm_storeu_ps(col(m), c);
                window = _mm_add_ps(window, c);
                n += rowsInColumn;
            }
            if (l - r >= 0) {
                window = _mm_sub_ps(window, _mm_loadu_ps(col(l - r)));
                n -= rowsInColumn;
            }
            if (l >= 0)
                out[l] = SimdTruncateToPixel(_mm_div_ps(window, _mm_set1_ps(n)));
        }
    }
}
#else
// The blur proper; src and dst are distinct. Each column sum is brought to
// row y just before it enters the window, so every column is updated once per
// row whatever r is.
void BoxBlurKernel(const ImageRgbaBytes* src, ImageRgbaBytes* dst, int r) {
    const int W = MinInt(src->width, dst->width);
    const int H = MinInt(src->height, dst->height);
    if (W <= 0 || H <= 0)
        return;
    std::vector<Sums> columns(static_cast<size_t>(W));
    for (int y = 0; y < MinInt(r, H); ++y) {
        const RgbaBytes* row = ImageRow(src, y);
        for (int x = 0; x < W; ++x)
            columns[size_t(x)].add(row[x]);
    }
    Sums* col = columns.data();
    for (int y = 0; y < H; ++y) {
        const RgbaBytes* entering = y + r < H ? ImageRow(src, y + r) : nullptr;
        const RgbaBytes* leaving = y - r >= 0 ? ImageRow(src, y - r) : nullptr;
        RgbaBytes* out = ImageRow(dst, y);
        Sums window;
        for (int l = -r; l < W; ++l) {
            const int m = l + r;
            if (m < W) {
                if (entering)
                    col[m].add(entering[m]);
                if (leaving)
                    col[m].remove(leaving[m]);
                window.add(col[m]);
            }
            if (l - r >= 0)
                window.remove(col[l - r]);
            if (l >= 0)
                out[l] = window.mean();
        }
    }
}
#endif

inline uint8_t ClampToByte(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

void ImageBoxBlur(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float radius) {
    if (radius < 1.0f) {
        ImageCopyPixels(dst, src);
        return;
    }
    const int r = int(radius + 0.5f);
    if (src == dst) {
        const std::unique_ptr<ImageRgbaBytes> copy(ImageDuplicate(src));
        BoxBlurKernel(copy.get(), dst, r);
        return;
    }
    BoxBlurKernel(src, dst, r);
}

// Same result as duplicating src, blurring it at ceil(radius) and at radius,
// blending the two and then taking the unsharp pass, but fused into one final
// pass that reads src before writing dst, so in place needs no copy of src;
// for a whole radius (blend weight exactly 1, which yields the ceil blur
// unchanged) the second blur is skipped.
void ImageSharpen(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float amount, float radius) {
    const float c = float(MaxInt(int(std::ceil(radius)), 1));
    const float t = 1.0f - (c - radius);
    // The blurs cover the whole source; only the common area is used.
    ImageRgbaBytes ceilBlur(src->width, src->height);
    ImageBoxBlur(&ceilBlur, src, c);
    std::unique_ptr<ImageRgbaBytes> radiusBlur;
    if (t != 1.0f) {
        radiusBlur = std::make_unique<ImageRgbaBytes>(src->width, src->height);
        ImageBoxBlur(radiusBlur.get(), src, radius);
    }
    const int W = MinInt(src->width, dst->width);
    const int H = MinInt(src->height, dst->height);
    for (int y = 0; y < H; ++y) {
        const RgbaBytes* p = ImageRow(src, y);
        const RgbaBytes* b = ImageRow(&ceilBlur, y);
        const RgbaBytes* q0 = radiusBlur ? ImageRow(radiusBlur.get(), y) : b;
        RgbaBytes* out = ImageRow(dst, y);
        for (int x = 0; x < W; ++x) {
            RgbaBytes q = q0[x];
            if (radiusBlur)
                BlendPixelToward(&q, b[x], t);
            const RgbaBytes P = p[x];
#if defined(SX_HAVE_PIXEL_SIMD)
            const __m128 pv = SimdPixelToFloats(P);
            RgbaBytes v = SimdTruncateToPixel(
                _mm_add_ps(pv, _mm_mul_ps(_mm_sub_ps(pv, SimdPixelToFloats(q)), _mm_set1_ps(amount))));
            v.alpha = P.alpha;
            out[x] = v;
#else
            out[x] =
                RgbaBytes{P.alpha, ClampToByte(int(float(P.red) + (float(P.red) - float(q.red)) * amount)),
                          ClampToByte(int(float(P.green) + (float(P.green) - float(q.green)) * amount)),
                          ClampToByte(int(float(P.blue) + (float(P.blue) - float(q.blue)) * amount))};
#endif
        }
    }
}

} // namespace sx
