// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxResampleReference.h"

#include "SxResample.h"

namespace sx {

// Draws srcRect of src into dstRect of dst one destination pixel at a time, working out each
// pixel's source position from scratch. Rectangles of equal whole-pixel size go to ImageCopyRect.
// Otherwise the target is clipped to dst, and each remaining pixel takes either one ImageSample
// or, for box average, the mean of the source pixels under its footprint.
void ImageDrawRectReference(ImageRgbaBytes* dst, const ImageRgbaBytes* src, const Rect* srcRect,
                            const Rect* dstRect, ResampleMode mode) {
    if (mode != ResampleBilinear && mode != ResampleBicubic && mode != ResampleBoxAverage)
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

    if (mode != ResampleBoxAverage) {
        if (src->width <= 0 || src->height <= 0)
            return;
        // Divides by the truncated whole-pixel size, raised to at least 1 so that a target under
        // one pixel wide cannot divide by zero. The box average below divides by the untruncated
        // size instead, so the two scales differ for fractional rectangles.
        const float invW = 1.0f / float(MaxInt(int(D.right - D.left), 1));
        const float invH = 1.0f / float(MaxInt(int(D.bottom - D.top), 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float sx = S.left + ((float(x) - D.left) * (S.right - S.left)) * invW;
                const float sy = S.top + ((float(y) - D.top) * (S.bottom - S.top)) * invH;
                ImageSetPixel(dst, ImageSample(src, mode, sx, sy), x, y);
            }
        return;
    }

    const float invW = 1.0f / (D.right - D.left);
    const float invH = 1.0f / (D.bottom - D.top);
    for (int y = y0; y <= y1; ++y) {
        const float top = S.top + ((float(y) - D.top) * (S.bottom - S.top)) * invH;
        float bottom = S.top + ((float(y + 1) - D.top) * (S.bottom - S.top)) * invH;
        // A source rectangle of zero or negative height gives no downward extent; the footprint
        // then reaches one unit below top.
        if (!(bottom > top))
            bottom = top + 1.0f;
        if (float(src->height) < bottom)
            bottom = float(src->height);
        for (int x = x0; x <= x1; ++x) {
            const float left = S.left + ((float(x) - D.left) * (S.right - S.left)) * invW;
            float right = S.left + ((float(x + 1) - D.left) * (S.right - S.left)) * invW;
            if (!(right > left))
                right = left + 1.0f;
            if (float(src->width) < right)
                right = float(src->width);
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            int n = 0;
            // Every touched pixel counts in full: drawing 3 columns into 2, pixel 0 covers 0 to
            // 1.5 and reads columns 0 and 1, pixel 1 covers 1.5 to 3 and reads columns 1 and 2.
            for (int r = int(top); float(r) < bottom; ++r)
                for (int c = int(left); float(c) < right; ++c) {
                    const RgbaBytes p = ImageGetPixel(src, c, r);
                    sum[0] += float(p.alpha);
                    sum[1] += float(p.red);
                    sum[2] += float(p.green);
                    sum[3] += float(p.blue);
                    // Positions left of or above the image count here too although they add zero,
                    // so they darken the mean.
                    ++n;
                }
            RgbaBytes out{0, 0, 0, 0};
            // A footprint starting at or beyond the far edge visits nothing, and the pixel is
            // overwritten with zeros.
            if (n > 0) {
                const float inv = 1.0f / float(n);
                uint8_t ch[4];
                for (int k = 0; k < 4; ++k) {
                    const int v = int(sum[k] * inv);
                    ch[k] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
                }
                out = RgbaBytes{ch[0], ch[1], ch[2], ch[3]};
            }
            ImageSetPixel(dst, out, x, y);
        }
    }
}

} // namespace sx
