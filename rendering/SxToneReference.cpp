#include "SxToneReference.h"

#include "SxBlend.h"
#include "SxGreyBlur.h"
#include "SxNoiseReference.h"

#include <memory>

void SxImageColorizeReference(SxImageRgbaBytes* img, SxRgbaBytes colour, float amount) {
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            SxRgbaBytes p = SxImageGetPixel(img, x, y);
            const float L = float(p.red + p.green + p.blue) / 765.0f;
            SxRgbaBytes ramp;
            float t;
            if (L <= 0.5f) {
                ramp = SxRgba(255, 0, 0, 0);
                t = L + L;
            } else {
                ramp = SxRgba(255, 255, 255, 255);
                t = (L - 0.5f) * -2.0f + 1.0f;
            }
            SxBlendPixelToward(&ramp, colour, t);
            ramp.alpha = p.alpha;
            SxBlendPixelToward(&p, ramp, amount);
            SxImageSetPixel(img, p, x, y);
        }
}

void SxImageAddGrainReference(SxImageRgbaBytes* img, const SxImageGreyBytes* grain, int seed, float scale,
                              float detail, float amount) {
    std::unique_ptr<SxImageGreyBytes> made;
    if (!grain) {
        made.reset(new SxImageGreyBytes(img->width, img->height));
        SxGreyFillNoiseReference(made.get(), seed, scale, detail);
        SxGreyBlur(made.get(), made.get(), detail * 1.5f);
        grain = made.get();
    }
    if (grain->width < img->width || grain->height < img->height)
        return;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const SxRgbaBytes p = SxImageGetPixel(img, x, y);
            const float e = float(SxGreyRow(grain, y)[x] - 127);
            auto add = [e](uint8_t c) {
                const int v = int(float(c) + e);
                return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            };
            SxRgbaBytes n{p.alpha, add(p.red), add(p.green), add(p.blue)};
            SxBlendPixelToward(&n, p, 1.0f - amount);
            SxImageSetPixel(img, n, x, y);
        }
}
