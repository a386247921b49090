// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxEllipse.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"

#include <cstring>
#include <vector>

namespace sx {

void EllipsePrepare(Ellipse& e) {
    e.forwardCos = std::cos(e.angle);
    e.forwardSin = std::sin(e.angle);
    e.backwardCos = std::cos(e.angle);
    e.backwardSin = std::sin(-e.angle);
    e.invRadiusX = 1.0 / double(e.radius.x);
    e.invRadiusY = 1.0 / double(e.radius.y);
    e.yAxis = Point{-float(e.forwardSin), float(e.forwardCos)};
    e.xAxis = Point{float(e.forwardCos), float(e.forwardSin)};
}

namespace {

// The smoothstep falloff of a distance d, as a mask byte.
struct Falloff {
    double inner, span;
    // With no core, (d - 0) / 1 is d itself: the subtraction and division
    // are skipped, not changed.
    bool noCore;
    bool invert;

    uint8_t operator()(double d) const {
        float t = noCore ? float(d) : float((d - inner) / span);
        t = MaxFloat(t, 0.0f); // a NaN becomes 0 here
        t = MinFloat(1.0f, t);
        // Smoothstep, in this order: t*t, then (t*-2 + 3), then the product.
        const float tt = t * t;
        float s = tt * (t * -2.0f + 3.0f);
        if (invert)
            s = 1.0f - s;
        const int v = int(s * 255.0f);
        return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
};

// Index of the row (or column) mirroring i about the centre c, if that is a
// whole index in 0..n-1, else -1. A candidate only: its term must still be
// compared with i's, since the offsets are rounded in float.
int MirrorIndex(int i, float c, int n) {
    const double m = 2.0 * double(c) - double(i); // exact: c has 24 bits
    if (!(m >= 0.0 && m < double(n)) || m != double(int(m)))
        return -1;
    return int(m);
}

// source[i] = an earlier index whose term equals term[i] exactly and which is
// itself its own source, or i. Equal terms give equal bytes, whatever the
// centre: for the vignettes (centre w/2, h/2) the offsets of i and its mirror
// are exact negatives, so nearly half of the indices repeat others.
std::vector<int> RepeatSources(const std::vector<double>& term, float c) {
    const int n = int(term.size());
    std::vector<int> source(term.size());
    for (int i = 0; i < n; ++i) {
        const int m = MirrorIndex(i, c, n);
        const bool repeats = m >= 0 && m < i && source[size_t(m)] == m && term[size_t(m)] == term[size_t(i)];
        source[size_t(i)] = repeats ? m : i;
    }
    return source;
}

#if defined(SX_HAVE_PIXEL_SIMD)
// Falloff for four distances sqrt(xTerm[k] + yTerm): the same double root and
// division, then the same float operations, lane by lane (maxps and minps
// pick their second operand on NaN exactly as MaxFloat and MinFloat do).
// Truncated to int; the caller's saturating packs do the clamp.
inline __m128i FalloffFour(const double* xTerm, __m128d yTerm, const Falloff& f) {
    __m128d d0 = _mm_sqrt_pd(_mm_add_pd(_mm_loadu_pd(xTerm), yTerm));
    __m128d d1 = _mm_sqrt_pd(_mm_add_pd(_mm_loadu_pd(xTerm + 2), yTerm));
    if (!f.noCore) {
        const __m128d inner = _mm_set1_pd(f.inner), span = _mm_set1_pd(f.span);
        d0 = _mm_div_pd(_mm_sub_pd(d0, inner), span);
        d1 = _mm_div_pd(_mm_sub_pd(d1, inner), span);
    }
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 t = _mm_movelh_ps(_mm_cvtpd_ps(d0), _mm_cvtpd_ps(d1));
    t = _mm_max_ps(t, _mm_setzero_ps());
    t = _mm_min_ps(one, t);
    const __m128 tt = _mm_mul_ps(t, t);
    __m128 s = _mm_mul_ps(tt, _mm_add_ps(_mm_mul_ps(t, _mm_set1_ps(-2.0f)), _mm_set1_ps(3.0f)));
    if (f.invert)
        s = _mm_sub_ps(one, s);
    return _mm_cvttps_epi32(_mm_mul_ps(s, _mm_set1_ps(255.0f)));
}

// out[k] = in[15 - k] for sixteen bytes.
inline __m128i Reverse16(__m128i v) {
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}
#endif

// Bytes 0..n-1 of one unrotated row.
void FalloffRow(uint8_t* out, const double* xTerm, double yTerm, int n, const Falloff& f) {
    int x = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
    const __m128d yv = _mm_set1_pd(yTerm);
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_packs_epi32(FalloffFour(xTerm + x, yv, f), FalloffFour(xTerm + x + 4, yv, f));
        const __m128i b =
            _mm_packs_epi32(FalloffFour(xTerm + x + 8, yv, f), FalloffFour(xTerm + x + 12, yv, f));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(a, b));
    }
#endif
    for (; x < n; ++x)
        out[x] = f(std::sqrt(xTerm[x] + yTerm));
}

// Columns from `first` on repeat earlier ones: out[x] = out[source[x]], with
// every source below `first`. The vignettes' columns mirror, source[x] =
// k - x, which is copied sixteen bytes at a time, reversed.
void RepeatColumns(uint8_t* out, const std::vector<int>& source, int first, bool mirrored) {
    const int w = int(source.size());
    int x = first;
    if (mirrored) {
        const int k = source[size_t(first)] + first;
#if defined(SX_HAVE_PIXEL_SIMD)
        for (; x + 16 <= w; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + (k - x - 15)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Reverse16(v));
        }
#endif
        for (; x < w; ++x)
            out[x] = out[k - x];
        return;
    }
    for (; x < w; ++x)
        out[x] = out[source[size_t(x)]];
}

void DrawUnrotated(const Ellipse& e, ImageGreyBytes& map, const Falloff& f) {
    const int w = map.width, h = map.height;
    // The distance's x term depends on the column only and its y term on
    // the row only, so each is squared once; the sum and root are
    // EllipseDistance's own operations.
    std::vector<double> xTerm(static_cast<size_t>(w)), yTerm(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
        const double a = double(float(x) - e.center.x) * e.invRadiusX;
        xTerm[size_t(x)] = a * a;
    }
    for (int y = 0; y < h; ++y) {
        const double b = double(float(y) - e.center.y) * e.invRadiusY;
        yTerm[size_t(y)] = b * b;
    }

    // Columns: compute 0..computedColumns-1 (every column that is its own
    // source lies there), copy the rest within the row.
    const std::vector<int> columnSource = RepeatSources(xTerm, e.center.x);
    int computedColumns = w;
    while (computedColumns > 0 && columnSource[size_t(computedColumns - 1)] != computedColumns - 1)
        --computedColumns;
    bool mirrored = computedColumns < w;
    for (int x = computedColumns; x < w && mirrored; ++x)
        mirrored = columnSource[size_t(x)] + x == columnSource[size_t(computedColumns)] + computedColumns;

    // Rows: those that repeat an earlier row are copied once every computed
    // row is done (two passes, so no band reads a row another band is still
    // writing).
    const std::vector<int> rowSource = RepeatSources(yTerm, e.center.y);
    std::vector<int> computedRows, copiedRows;
    for (int y = 0; y < h; ++y)
        (rowSource[size_t(y)] == y ? computedRows : copiedRows).push_back(y);

    ParallelRows(int(computedRows.size()), size_t(w), [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const int y = computedRows[size_t(i)];
            uint8_t* out = GreyRow(&map, y);
            FalloffRow(out, xTerm.data(), yTerm[size_t(y)], computedColumns, f);
            RepeatColumns(out, columnSource, computedColumns, mirrored);
        }
    });
    ParallelRows(int(copiedRows.size()), size_t(w), [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const int y = copiedRows[size_t(i)];
            std::memcpy(GreyRow(&map, y), GreyRow(&map, rowSource[size_t(y)]), size_t(w));
        }
    });
}

} // namespace

void EllipseDrawMask(Ellipse& e, ImageGreyBytes& map, bool invert) {
    EllipsePrepare(e);
    const Falloff f{e.innerRadius, 1.0 - e.innerRadius, e.innerRadius == 0.0, invert};
    if (map.width <= 0 || map.height <= 0)
        return;
    if (e.angle == 0.0) {
        DrawUnrotated(e, map, f);
        return;
    }
    ParallelRows(map.height, size_t(map.width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            uint8_t* out = GreyRow(&map, y);
            for (int x = 0; x < map.width; ++x)
                out[x] = f(EllipseDistance(e, Point{float(x), float(y)}));
        }
    });
}

} // namespace sx
