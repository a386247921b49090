// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxCompositeReference.h"

#include "SxBlend.h"

namespace sx {

namespace {

// Division by 255 in its rounded shift form.
int Div255(int v) {
    // For 40000, t is 40128, adding 40128 >> 8 = 156 gives 40284, and the last shift yields 157,
    // the rounded value of 156.86.
    const int t = v + 128;
    return (t + (t >> 8)) >> 8;
}

// (1 - b) * multiply + b * screen, weighted by the base byte b.
uint8_t SoftLightChannel(int l, int b) {
    // Layer 100 on base 200 gives multiply 78 and screen 222; weighted by the base they add 174
    // and 17, so the result is 191.
    const int multiply = Div255(l * b);
    const int screen = 255 - Div255((255 - l) * (255 - b));
    return uint8_t(Div255(screen * b) + Div255(multiply * (255 - b)));
}

} // namespace

void ImageSoftLightReference(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer) {
    if (dst->width < base->width || dst->height < base->height)
        return;
    for (int y = 0; y < base->height; ++y)
        for (int x = 0; x < base->width; ++x) {
            // The zeros are what a position outside layer merges with.
            RgbaBytes l{0, 0, 0, 0}, b{0, 0, 0, 0};
            ImageReadPixel(layer, &l, x, y);
            // Base is read before dst is written at the same position, which lets dst be base
            // itself.
            ImageReadPixel(base, &b, x, y);
            ImageSetPixel(dst,
                          RgbaBytes{l.alpha, SoftLightChannel(l.red, b.red),
                                    SoftLightChannel(l.green, b.green), SoftLightChannel(l.blue, b.blue)},
                          x, y);
        }
}

void ImageMultiplyReference(ImageRgbaBytes* dst, const ImageRgbaBytes* base, const ImageRgbaBytes* layer) {
    if (dst->width < base->width || dst->height < base->height)
        return;
    for (int y = 0; y < base->height; ++y)
        for (int x = 0; x < base->width; ++x) {
            RgbaBytes l{0, 0, 0, 0}, b{0, 0, 0, 0}, d{0, 0, 0, 0};
            ImageReadPixel(layer, &l, x, y);
            ImageReadPixel(base, &b, x, y);
            ImageReadPixel(dst, &d, x, y);
            // Divides by 256, not 255: never above 254.
            const RgbaBytes m{b.alpha, uint8_t((l.red * b.red) >> 8), uint8_t((l.green * b.green) >> 8),
                              uint8_t((l.blue * b.blue) >> 8)};
            // With layer 100 at alpha 128 over base and dst 200, m is 78 and the channel moves
            // from 200 to 138, truncated from about 138.8.
            BlendPixelToward(&d, m, float(l.alpha) / 255.0f);
            ImageSetPixel(dst, d, x, y);
        }
}

} // namespace sx
