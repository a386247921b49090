#include "SxBlend.h"

#include "SxPixelSimd.h"

void SxImageBlendToward(SxImageRgbaBytes* dst, const SxImageRgbaBytes* other, float t) {
#if defined(SX_HAVE_PIXEL_SIMD)
    // SxBlendPixelToward four pixels at a time: a*u + b*t with u = 1 - t,
    // truncated and clamped, the same single operations per channel.
    const __m128 tv = _mm_set1_ps(t);
    const __m128 uv = _mm_set1_ps(1.0f - t);
#endif
    for (int y = 0; y < dst->height; ++y) {
        SxRgbaBytes* d = SxImageRow(dst, y);
        const SxRgbaBytes* s = other->pixels + size_t(y) * size_t(other->width);
        int x = 0;
#if defined(SX_HAVE_PIXEL_SIMD)
        for (; x + 4 <= dst->width; x += 4) {
            __m128 a[4], b[4];
            SxSimdLoad4Pixels(d + x, a);
            SxSimdLoad4Pixels(s + x, b);
            for (int k = 0; k < 4; ++k)
                a[k] = _mm_add_ps(_mm_mul_ps(a[k], uv), _mm_mul_ps(b[k], tv));
            SxSimdTruncateTo4Pixels(d + x, a);
        }
#endif
        for (; x < dst->width; ++x)
            SxBlendPixelToward(d + x, s[x], t);
    }
}

void SxImageCompositeOver(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src) {
    for (int y = 0; y < dst->height; ++y) {
        SxRgbaBytes* d = SxImageRow(dst, y);
        const SxRgbaBytes* s = src->pixels + size_t(y) * size_t(src->width);
        for (int x = 0; x < dst->width; ++x) {
            // Shortcuts where the double arithmetic is provably exact, common
            // in textures and borders: an opaque colour gives itself
            // (A = 255, keep = 0, c*255/255 rounds back to c); a transparent
            // one leaves a visible pixel as it is (r*dA/dA rounds back to r).
            const SxRgbaBytes c = s[x];
            if (c.alpha == 255)
                d[x] = c;
            else if (c.alpha == 0 && d[x].alpha != 0)
                continue;
            else
                SxCompositePixelOver(d + x, c);
        }
    }
}
