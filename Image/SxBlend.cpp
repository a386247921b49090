#include "SxBlend.h"

void SxImageBlendToward(SxImageRgbaBytes* dst, const SxImageRgbaBytes* other, float t) {
    for (int y = 0; y < dst->height; ++y) {
        SxRgbaBytes* d = SxImageRow(dst, y);
        const SxRgbaBytes* s = other->pixels + size_t(y) * size_t(other->width);
        for (int x = 0; x < dst->width; ++x)
            SxBlendPixelToward(d + x, s[x], t);
    }
}

void SxImageCompositeOver(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src) {
    for (int y = 0; y < dst->height; ++y) {
        SxRgbaBytes* d = SxImageRow(dst, y);
        const SxRgbaBytes* s = src->pixels + size_t(y) * size_t(src->width);
        for (int x = 0; x < dst->width; ++x)
            SxCompositePixelOver(d + x, s[x]);
    }
}
