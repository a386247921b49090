// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the codec tests: where the fixtures are and what the pattern in
// them looks like (tools/fixtures/make_io_fixtures.cpp draws it).
#pragma once

#include "SxImage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// TG_TEST_DATA names tests/data; without it, the folder next to this file's.
inline std::string IoFixture(const std::string& name) {
    const char* root = std::getenv("TG_TEST_DATA");
    std::string data;
    if (root && *root) {
        data = root;
    } else {
        const std::string here = __FILE__;
        data = here.substr(0, here.rfind("/image/")) + "/data";
    }
    return data + "/io/" + name;
}

// 24 x 16: six flat 8 x 8 blocks, three across and two down.
constexpr int kPatternW = 24, kPatternH = 16;
inline sx::RgbaBytes PatternBlock(int index) {
    static const sx::RgbaBytes blocks[6] = {sx::Rgba(255, 255, 0, 0),   sx::Rgba(255, 0, 255, 0),
                                            sx::Rgba(255, 0, 0, 255),   sx::Rgba(255, 255, 255, 0),
                                            sx::Rgba(255, 0, 255, 255), sx::Rgba(255, 255, 255, 255)};
    return blocks[index];
}

inline bool Near(sx::RgbaBytes a, sx::RgbaBytes b, int tolerance) {
    return std::abs(a.alpha - b.alpha) <= tolerance && std::abs(a.red - b.red) <= tolerance &&
           std::abs(a.green - b.green) <= tolerance && std::abs(a.blue - b.blue) <= tolerance;
}

inline std::string Describe(sx::RgbaBytes p) {
    return "(a " + std::to_string(p.alpha) + ", r " + std::to_string(p.red) + ", g " +
           std::to_string(p.green) + ", b " + std::to_string(p.blue) + ")";
}

// Checks every pixel of each block, two pixels in from the block's edges so
// that lossy codecs' ringing at the colour boundaries is left out; exact
// formats are checked up to the edges.
inline void ExpectBlocks(const sx::ImageRgbaBytes* img, int tolerance, int inset,
                         sx::RgbaBytes (*expected)(int) = PatternBlock) {
    ASSERT_EQ(img->width, kPatternW);
    ASSERT_EQ(img->height, kPatternH);
    for (int b = 0; b < 6; ++b) {
        const int x0 = (b % 3) * 8, y0 = (b / 3) * 8;
        for (int y = y0 + inset; y < y0 + 8 - inset; ++y)
            for (int x = x0 + inset; x < x0 + 8 - inset; ++x) {
                const sx::RgbaBytes got = sx::ImageGetPixel(img, x, y);
                if (!Near(got, expected(b), tolerance)) {
                    ADD_FAILURE() << "block " << b << " pixel (" << x << ", " << y << ") is " << Describe(got)
                                  << ", expected " << Describe(expected(b));
                    return;
                }
            }
    }
}
