// Exercises the imaging core on a synthetic picture and prints what it did;
// stands in for the application's main job until the renderer exists.
#include "SxBlend.h"
#include "SxImage.h"

#include <cstdio>

int main() {
    SxImageRgbaBytes canvas(800, 600);
    SxImageFill(&canvas, SxRgba(255, 0, 0, 0));
    SxImageRgbaBytes layer(800, 600);
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            SxImageSetPixel(&layer, SxRgba(uint8_t(x * 255 / 799), 200, uint8_t(y * 255 / 599), 90), x, y);
    SxImageCompositeOver(&canvas, &layer);
    const SxRgbaBytes mid = SxImageGetPixel(&canvas, 400, 300);
    std::printf("Composited a gradient layer over an 800 x 600 black canvas; centre pixel is "
                "alpha %d, red %d, green %d, blue %d.\n",
                mid.alpha, mid.red, mid.green, mid.blue);
    return 0;
}
