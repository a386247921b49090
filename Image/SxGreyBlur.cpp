// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxGreyBlur.h"

#include "SxParallel.h"

#include <cmath>
#include <memory>
#include <vector>

namespace sx {

namespace {

// Horizontal window sums of one source row, edge-clamped: out[x] is the sum of
// row[clamp(x + i)] for i = -n..n. The pass limit guarantees 2n + 2 <= width,
// so the window hangs over at most one edge at a time and the row splits into
// three branch-free stretches.
void HorizontalSums(const uint8_t* row, int width, int n, int* out) {
    const int first = row[0];
    const int last = row[width - 1];
    int sum = n * first;
    for (int i = 0; i <= n; ++i)
        sum += row[i];
    int x = 0;
    for (; x <= n; ++x) { // leaving position still over the left edge
        out[x] = sum;
        sum += row[x + n + 1] - first;
    }
    for (; x < width - n - 1; ++x) {
        out[x] = sum;
        sum += row[x + n + 1] - row[x - n];
    }
    for (; x < width; ++x) { // entering position past the right edge
        out[x] = sum;
        sum += last - row[x - n];
    }
}

// Up to this pass radius the window sums are added up directly, one vector
// pass over the row per window position, which beats the serial running sum;
// beyond it the running sum keeps the cost independent of the radius.
constexpr int kDirectSumMaxRadius = 4;

// The same sums as HorizontalSums, added window position by window position
// (2n + 2 <= width, as there).
void HorizontalSumsDirect(const uint8_t* row, int width, int n, int* out) {
    auto clampedWindow = [row, width, n](int x) {
        int sum = 0;
        for (int i = x - n; i <= x + n; ++i)
            sum += row[i < 0 ? 0 : (i >= width ? width - 1 : i)];
        return sum;
    };
    const int end = width - n; // columns n..end - 1 have their window inside the row
    for (int x = 0; x < n; ++x)
        out[x] = clampedWindow(x);
    for (int x = end; x < width; ++x)
        out[x] = clampedWindow(x);
    for (int x = n; x < end; ++x)
        out[x] = row[x - n];
    for (int i = -n + 1; i <= n; ++i) {
        const uint8_t* shifted = row + i;
        for (int x = n; x < end; ++x)
            out[x] += shifted[x];
    }
}

// The whole radius one pass of GreyBoxBlurTwice(radius) uses on map; 0
// when it writes nothing.
int PassRadius(const ImageGreyBytes* map, float radius) {
    const int n = MinInt(int(radius * 0.5f), int(map->width * 0.5 - 1));
    return n > 0 ? n : 0;
}

} // namespace

namespace {

// Output rows [rowFirst, rowEnd) of one box pass of whole radius n. The
// column sums are exact integers, so a band that starts by summing its first
// window afresh gives the same bytes as one long pass.
void BoxBlurRows(const ImageGreyBytes* src, ImageGreyBytes* dst, int n, int rowFirst, int rowEnd) {
    const int width = src->width;
    const int height = src->height;
    const int span = 2 * n + 1;
    // Every window holds span * span positions once edge clamping repeats the
    // border values, so the count is a constant rather than a running total.
    const float count = float(span * span);

    // The last 2n + 1 rows' horizontal sums (a ring, so a leaving row can be
    // subtracted), the column accumulators and one row of fresh sums; all
    // allocated once per band.
    std::vector<int> ring(size_t(span) * size_t(width), 0);
    std::vector<int> column(size_t(width), 0);
    std::vector<int> fresh(static_cast<size_t>(width));

    // Output row y is written only after source row y + n has been read, and
    // every later read is of a row below it, so src may be dst when one band
    // covers the whole map.
    int slotIndex = 0;
    for (int e = rowFirst - n; e < rowEnd + n; ++e) {
        const int r = e < 0 ? 0 : (e >= height ? height - 1 : e);
        if (n <= kDirectSumMaxRadius)
            HorizontalSumsDirect(GreyRow(src, r), width, n, fresh.data());
        else
            HorizontalSums(GreyRow(src, r), width, n, fresh.data());
        int* slot = ring.data() + size_t(slotIndex) * size_t(width);
        slotIndex = slotIndex + 1 == span ? 0 : slotIndex + 1;
        const int* in = fresh.data();
        int* col = column.data();
        for (int x = 0; x < width; ++x) {
            col[x] += in[x] - slot[x];
            slot[x] = in[x];
        }
        if (e < rowFirst + n)
            continue;
        uint8_t* out = dst->data + size_t(e - n) * size_t(dst->width);
        for (int x = 0; x < width; ++x)
            out[x] = uint8_t(int(float(col[x]) / count));
    }
}

} // namespace

void GreyBoxBlur(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius) {
    const int width = src->width;
    const int height = src->height;
    const int n = MinInt(int(radius), int(width * 0.5 - 1));
    if (n <= 0 || height <= 0 || dst->width < width || dst->height < height)
        return;
    // Bands of rows on the thread pool. In place, a band would read rows its
    // neighbour has already blurred, so the bands read a copy of the source.
    std::unique_ptr<ImageGreyBytes> copy;
    const bool banded =
        ParallelThreadCount() > 1 && size_t(width) * size_t(height) >= 2 * ParallelMinPixelsPerBand;
    if (src == dst && banded) {
        copy.reset(GreyDuplicate(src));
        src = copy.get();
    }
    if (src == dst) {
        BoxBlurRows(src, dst, n, 0, height);
        return;
    }
    ParallelRows(height, size_t(width),
                 [&](int rowFirst, int rowEnd) { BoxBlurRows(src, dst, n, rowFirst, rowEnd); });
}

void GreyBoxBlurTwice(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius) {
    const float r = radius * 0.5f;
    const int n = MinInt(int(r), int(src->width * 0.5 - 1));
    const bool banded = ParallelThreadCount() > 1 &&
                        size_t(src->width) * size_t(src->height) >= 2 * ParallelMinPixelsPerBand;
    if (src == dst && banded && n > 0 && src->height > 0) {
        // Banded passes cannot work in place: rather than each pass copying
        // the map first, the first writes into one spare map and the second
        // reads it back into dst. The same bytes, one copy fewer.
        ImageGreyBytes spare(src->width, src->height);
        GreyBoxBlur(&spare, src, r);
        GreyBoxBlur(dst, &spare, r);
        return;
    }
    GreyBoxBlur(dst, src, r);
    // The box pass may work in place: the second pass reads dst itself (on
    // several threads it takes its own copy of it).
    GreyBoxBlur(dst, dst, r);
}

void GreyBlur(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius) {
    // From here on everything works in place on dst, which starts as the
    // source; both blurs below then read the pristine source, as the blend
    // requires, whether or not the caller passed the same map twice.
    if (src != dst)
        GreyCopyPixels(dst, src);
    if (radius == 0.0f)
        return;
    const float c = std::ceil(radius);
    const float w = 1.0f - (c - radius);
    if (w == 1.0f) {
        GreyBoxBlurTwice(dst, dst, radius);
        return;
    }
    const int f = int(radius);
    // Each pass halves and truncates, so floor and ceiling often blur alike
    // (4.45: both two 5 x 5 passes). The blend of a map with itself is the map
    // ((256 v + 127) >> 8 = v), so the second blur can be skipped.
    if (PassRadius(dst, float(f)) == PassRadius(dst, c)) {
        if (f > 0)
            GreyBoxBlurTwice(dst, dst, float(f));
        return;
    }
    ImageGreyBytes upper(*dst);
    GreyBoxBlurTwice(&upper, &upper, c);
    if (f > 0)
        GreyBoxBlurTwice(dst, dst, float(f));

    const int wi = int(w * 256.0f);
    const int wl = 256 - wi;
    const size_t count = dst->byteCount();
    const uint8_t* t = upper.data;
    uint8_t* d = dst->data;
    for (size_t i = 0; i < count; ++i)
        d[i] = uint8_t((t[i] * wi + d[i] * wl + 127) >> 8);
}

} // namespace sx
