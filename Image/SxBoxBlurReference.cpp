// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBoxBlurReference.h"

#include "SxBlend.h"

#include <cmath>
#include <memory>

namespace sx {

// Averages a window around every pixel by visiting each of its samples, and builds the sharpening
// on that. The sharpening blurs the source into a scratch image and into dst, mixes the two in
// dst, then replaces each blurred pixel there with its sharpened value. The source must stay
// unchanged throughout, so in-place calls work from a duplicate.
void ImageBoxBlurReference(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float radius) {
    if (radius < 1.0f) {
        ImageCopyPixels(dst, src);
        return;
    }
    std::unique_ptr<ImageRgbaBytes> copy;
    if (src == dst) {
        copy.reset(ImageDuplicate(src));
        src = copy.get();
    }
    const int r = int(radius + 0.5f);
    const int W = MinInt(src->width, dst->width);
    const int H = MinInt(src->height, dst->height);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float n = 0.0f;
            for (int j = y - r + 1; j <= y + r; ++j)
                for (int i = x - r + 1; i <= x + r; ++i) {
                    // W and H bound the samples too, so source pixels outside the common area
                    // never count. The pixel itself always does, which keeps n at least 1. With r
                    // = 2, the corner of a large image averages columns and rows 0 to 2, so n = 9.
                    if (i < 0 || j < 0 || i >= W || j >= H)
                        continue;
                    const RgbaBytes p = ImageGetPixel(src, i, j);
                    sum[0] += float(p.alpha);
                    sum[1] += float(p.red);
                    sum[2] += float(p.green);
                    sum[3] += float(p.blue);
                    n += 1.0f;
                }
            ImageSetPixel(dst,
                          Rgba(uint8_t(int(sum[0] / n)), uint8_t(int(sum[1] / n)), uint8_t(int(sum[2] / n)),
                               uint8_t(int(sum[3] / n))),
                          x, y);
        }
}

void ImageSharpenReference(ImageRgbaBytes* dst, const ImageRgbaBytes* src, float amount, float radius) {
    std::unique_ptr<ImageRgbaBytes> copy;
    if (src == dst) {
        copy.reset(ImageDuplicate(src));
        src = copy.get();
    }
    const float c = float(MaxInt(int(std::ceil(radius)), 1));
    const std::unique_ptr<ImageRgbaBytes> B(ImageDuplicate(src));
    ImageBoxBlurReference(B.get(), src, c);
    ImageBoxBlurReference(dst, src, radius);
    // Radius 1.25 gives c = 2 and weight 0.25; a whole radius gives weight 1.
    ImageBlendToward(dst, B.get(), 1.0f - (c - radius));
    for (int y = 0; y < dst->height; ++y)
        for (int x = 0; x < dst->width; ++x) {
            const RgbaBytes P = ImageGetPixel(src, x, y);
            const RgbaBytes Q = ImageGetPixel(dst, x, y);
            auto sharpen = [amount](uint8_t p, uint8_t q) {
                const int v = int(float(p) + (float(p) - float(q)) * amount);
                // Clamp before narrowing, or 265 would wrap to 9.
                return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            };
            ImageSetPixel(
                dst, Rgba(P.alpha, sharpen(P.red, Q.red), sharpen(P.green, Q.green), sharpen(P.blue, Q.blue)),
                x, y);
        }
}

} // namespace sx
