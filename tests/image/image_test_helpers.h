// SPDX-License-Identifier: GPL-3.0-or-later
// Small shared helpers for the imaging tests: reproducible random images and
// a whole-image comparison that names the first differing pixel.
#pragma once

#include "SxImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

// Builds test images and compares them. A seeded mt19937 supplies one 32-bit word per pixel, so
// alpha varies along with the colours and the same size and seed give the same image. The
// comparison returns an AssertionResult, so a test can wrap it in EXPECT_TRUE and get the sizes or
// pixel values in its failure message.
inline sx::ImageRgbaBytes RandomImage(int width, int height, uint32_t seed) {
    sx::ImageRgbaBytes img(width, height);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        img.pixels[i] = sx::RgbaFromWord(uint32_t(rng()));
    return img;
}

inline sx::ImageRgbaBytes UniformImage(int width, int height, sx::RgbaBytes colour) {
    sx::ImageRgbaBytes img(width, height);
    sx::ImageFill(&img, colour);
    return img;
}

inline ::testing::AssertionResult SameImage(const sx::ImageRgbaBytes& a, const sx::ImageRgbaBytes& b) {
    // Must come first: the loops use a's bounds, and reads outside b give word 0, which could
    // match transparent black.
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure()
               << "sizes differ: " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
    // Row order: differences at (5, 0) and (0, 1) report (5, 0).
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const sx::RgbaBytes p = sx::ImageGetPixel(&a, x, y), q = sx::ImageGetPixel(&b, x, y);
            if (p != q)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") differs: ARGB " << int(p.alpha) << ","
                       << int(p.red) << "," << int(p.green) << "," << int(p.blue) << " vs " << int(q.alpha)
                       << "," << int(q.red) << "," << int(q.green) << "," << int(q.blue);
        }
    return ::testing::AssertionSuccess();
}
