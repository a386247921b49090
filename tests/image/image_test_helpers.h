// Small shared helpers for the imaging tests: reproducible random images and
// a whole-image comparison that names the first differing pixel.
#pragma once

#include "SxImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

inline SxImageRgbaBytes RandomImage(int width, int height, uint32_t seed) {
    SxImageRgbaBytes img(width, height);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i] = SxRgbaFromWord(uint32_t(rng()));
    return img;
}

inline SxImageRgbaBytes UniformImage(int width, int height, SxRgbaBytes colour) {
    SxImageRgbaBytes img(width, height);
    SxImageFill(&img, colour);
    return img;
}

inline ::testing::AssertionResult SameImage(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) {
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure()
               << "sizes differ: " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const SxRgbaBytes p = SxImageGetPixel(&a, x, y), q = SxImageGetPixel(&b, x, y);
            if (p != q)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") differs: ARGB " << int(p.alpha) << ","
                       << int(p.red) << "," << int(p.green) << "," << int(p.blue) << " vs " << int(q.alpha)
                       << "," << int(q.red) << "," << int(q.green) << "," << int(q.blue);
        }
    return ::testing::AssertionSuccess();
}
