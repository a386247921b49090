#include "SxCompositeReference.h"

#include "SxBlend.h"

namespace {

// Division by 255 in its rounded shift form.
int Div255(int v) {
    const int t = v + 128;
    return (t + (t >> 8)) >> 8;
}

// (1 - b) * multiply + b * screen, weighted by the base byte b.
uint8_t SoftLightChannel(int l, int b) {
    const int multiply = Div255(l * b);
    const int screen = 255 - Div255((255 - l) * (255 - b));
    return uint8_t(Div255(screen * b) + Div255(multiply * (255 - b)));
}

} // namespace

void SxImageSoftLightReference(SxImageRgbaBytes* dst, const SxImageRgbaBytes* base,
                               const SxImageRgbaBytes* layer) {
    if (dst->width < base->width || dst->height < base->height)
        return;
    for (int y = 0; y < base->height; ++y)
        for (int x = 0; x < base->width; ++x) {
            SxRgbaBytes l{0, 0, 0, 0}, b{0, 0, 0, 0};
            SxImageReadPixel(layer, &l, x, y);
            SxImageReadPixel(base, &b, x, y);
            SxImageSetPixel(dst,
                            SxRgbaBytes{l.alpha, SoftLightChannel(l.red, b.red),
                                        SoftLightChannel(l.green, b.green), SoftLightChannel(l.blue, b.blue)},
                            x, y);
        }
}

void SxImageMultiplyReference(SxImageRgbaBytes* dst, const SxImageRgbaBytes* base,
                              const SxImageRgbaBytes* layer) {
    if (dst->width < base->width || dst->height < base->height)
        return;
    for (int y = 0; y < base->height; ++y)
        for (int x = 0; x < base->width; ++x) {
            SxRgbaBytes l{0, 0, 0, 0}, b{0, 0, 0, 0}, d{0, 0, 0, 0};
            SxImageReadPixel(layer, &l, x, y);
            SxImageReadPixel(base, &b, x, y);
            SxImageReadPixel(dst, &d, x, y);
            // Divides by 256, not 255: never above 254.
            const SxRgbaBytes m{b.alpha, uint8_t((l.red * b.red) >> 8), uint8_t((l.green * b.green) >> 8),
                                uint8_t((l.blue * b.blue) >> 8)};
            SxBlendPixelToward(&d, m, float(l.alpha) / 255.0f);
            SxImageSetPixel(dst, d, x, y);
        }
}
