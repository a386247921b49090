// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxGreyBlurReference.h"

namespace sx {

// Sums each output byte's whole square afresh from a private copy of the source, clamping every
// read to the edge, so cost grows with the radius squared.
void GreyBoxBlurReference(ImageGreyBytes* dst, const ImageGreyBytes* src, float radius) {
    const int width = src->width;
    const int height = src->height;
    // A map 10 wide caps n at 4, however large the radius.
    const int n = MinInt(int(radius), int(width * 0.5 - 1));
    if (n <= 0 || height <= 0 || dst->width < width || dst->height < height)
        return;
    const ImageGreyBytes in(*src); // dst may be src
    auto at = [&](int x, int y) {
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        return int(GreyRow(&in, y)[x]);
    };
    const float area = float((2 * n + 1) * (2 * n + 1));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int j = -n; j <= n; ++j)
                for (int i = -n; i <= n; ++i)
                    sum += at(x + i, y + j);
            // The cast truncates: with n = 1, a sum of 17 over 9 stores 1.
            GreyRow(dst, y)[x] = uint8_t(int(float(sum) / area));
        }
}

} // namespace sx
