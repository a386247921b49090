#include "SxAlphaReference.h"

void SxImageMaskAlphaReference(SxImageRgbaBytes* img, const SxImageGreyBytes* map) {
    if (map->width != img->width || map->height != img->height)
        return;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            SxRgbaBytes p = SxImageGetPixel(img, x, y);
            p.alpha = uint8_t(int(float(p.alpha) * (float(SxGreyRow(map, y)[x]) / 255.0f)));
            SxImageSetPixel(img, p, x, y);
        }
}

void SxImageFadeAlphaReference(SxImageRgbaBytes* img, float fade) {
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            SxRgbaBytes p = SxImageGetPixel(img, x, y);
            const int v = int(float(p.alpha) * (1.0f - fade));
            p.alpha = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            SxImageSetPixel(img, p, x, y);
        }
}
