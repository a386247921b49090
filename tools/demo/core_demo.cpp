// SPDX-License-Identifier: GPL-3.0-or-later
// Exercises the imaging core on a synthetic picture and prints what it did;
// stands in for the application's main job until the renderer exists.
#include "SxBlend.h"
#include "SxImage.h"

#include <cstdio>

int main() {
    sx::ImageRgbaBytes canvas(800, 600);
    sx::ImageFill(&canvas, sx::Rgba(255, 0, 0, 0));
    sx::ImageRgbaBytes layer(800, 600);
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            sx::ImageSetPixel(&layer, sx::Rgba(uint8_t(x * 255 / 799), 200, uint8_t(y * 255 / 599), 90), x,
                              y);
    sx::ImageCompositeOver(&canvas, &layer);
    const sx::RgbaBytes mid = sx::ImageGetPixel(&canvas, 400, 300);
    std::printf("Composited a gradient layer over an 800 x 600 black canvas; centre pixel is "
                "alpha %d, red %d, green %d, blue %d.\n",
                mid.alpha, mid.red, mid.green, mid.blue);
    return 0;
}
