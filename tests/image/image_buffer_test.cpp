// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Pins down the pixel buffer's basic contract: its initial contents, byte order, bounds handling,
// copying and the min/max helpers. Each test builds its own small buffers, fills them with
// distinct values and reads back the pixels where a mistake would show. No state passes between
// tests, so they can run in any order.
TEST(ImageBuffer, NewBufferIsTransparentBlack) {
    sx::ImageRgbaBytes img(3, 2);
    ASSERT_EQ(img.pixelCount(), 6u);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        EXPECT_EQ(sx::RgbaWord(img.pixels[i]), 0u);
    EXPECT_TRUE(img.ownsPixels);
}

TEST(ImageBuffer, FillWithOpaqueBlackGivesWord255) {
    sx::ImageRgbaBytes img(2, 2);
    sx::ImageFill(&img, sx::Rgba(255, 0, 0, 0));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(img.pixels);
    // Alpha is the first byte in memory, so on a little-endian machine FF 00 00 00 reads as
    // 0x000000FF, which is 255.
    EXPECT_EQ(sx::RgbaWord(img.pixels[3]), 255u);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
}

TEST(ImageBuffer, CheckedAccessorsOutsideTheImage) {
    sx::ImageRgbaBytes img(4, 3);
    sx::ImageFill(&img, sx::Rgba(1, 2, 3, 4));
    // One step past each edge of the 4 x 3 image: left, right, top, bottom.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
        EXPECT_EQ(sx::RgbaWord(sx::ImageGetPixel(&img, x, y)), 0u) << x << "," << y;
        // A marker value: an out-of-range read must leave it untouched, whereas ImageGetPixel
        // returns word 0.
        sx::RgbaBytes out = sx::Rgba(9, 9, 9, 9);
        sx::ImageReadPixel(&img, &out, x, y);
        EXPECT_EQ(out, sx::Rgba(9, 9, 9, 9));
    }
    EXPECT_EQ(sx::ImageGetPixel(&img, 3, 2), sx::Rgba(1, 2, 3, 4));
}

TEST(ImageBuffer, EmptyBuffersAreHarmless) {
    sx::ImageRgbaBytes empty(0, 5), other(3, 3);
    sx::ImageFill(&empty, sx::Rgba(1, 1, 1, 1));
    sx::ImageCopyPixels(&empty, &other);
    sx::ImageCopyPixels(&other, &empty);
    EXPECT_EQ(sx::RgbaWord(other.pixels[0]), 0u);
}

TEST(ImageBuffer, CopiesAreDeepAndIndependent) {
    auto src = std::make_unique<sx::ImageRgbaBytes>(2, 2);
    sx::ImageFill(src.get(), sx::Rgba(10, 20, 30, 40));
    std::unique_ptr<sx::ImageRgbaBytes> dup(sx::ImageDuplicate(src.get()));
    sx::ImageSetPixel(dup.get(), sx::Rgba(0, 0, 0, 0), 0, 0);
    EXPECT_EQ(sx::ImageGetPixel(src.get(), 0, 0), sx::Rgba(10, 20, 30, 40));
    // Freeing the source first shows that the duplicate owns its pixels.
    src.reset();
    EXPECT_EQ(sx::ImageGetPixel(dup.get(), 1, 1), sx::Rgba(10, 20, 30, 40));
}

TEST(ImageBuffer, CopyPixelsBetweenSizesUsesTopLeftOverlap) {
    sx::ImageRgbaBytes small(4, 4), big(8, 8);
    sx::ImageFill(&small, sx::Rgba(1, 1, 1, 1));
    sx::ImageFill(&big, sx::Rgba(2, 2, 2, 2));
    sx::ImageCopyPixels(&big, &small);
    EXPECT_EQ(sx::ImageGetPixel(&big, 3, 3), sx::Rgba(1, 1, 1, 1));
    // The overlap is 4 x 4, so (3, 3) is its last pixel, while (4, 3) and (3, 4) lie just outside
    // and keep the old value.
    EXPECT_EQ(sx::ImageGetPixel(&big, 4, 3), sx::Rgba(2, 2, 2, 2));
    EXPECT_EQ(sx::ImageGetPixel(&big, 3, 4), sx::Rgba(2, 2, 2, 2));
    sx::ImageSetPixel(&big, sx::Rgba(7, 7, 7, 7), 3, 3);
    sx::ImageCopyPixels(&small, &big);
    EXPECT_EQ(sx::ImageGetPixel(&small, 3, 3), sx::Rgba(7, 7, 7, 7));
}

TEST(GreyMap, CopyRulesMatchTheBuffer) {
    sx::ImageGreyBytes small(4, 4), big(8, 8);
    std::fill(small.data, small.data + 16, 1);
    std::fill(big.data, big.data + 64, 2);
    sx::GreyCopyPixels(&big, &small);
    // Row stride is the width: 3 + 3 * 8 = 27 is pixel (3, 3).
    EXPECT_EQ(big.data[3 + 3 * 8], 1);
    EXPECT_EQ(big.data[4 + 3 * 8], 2);
    std::unique_ptr<sx::ImageGreyBytes> dup(sx::GreyDuplicate(&small));
    dup->data[0] = 99;
    EXPECT_EQ(small.data[0], 1);
}

TEST(Helpers, MinMaxEdgeCases) {
    EXPECT_EQ(sx::MaxInt(3, 3), 3);
    EXPECT_EQ(sx::MinInt(3, 3), 3);
    // NaN as the second argument must come through, unlike with std::fmin, which would return 1.
    EXPECT_TRUE(std::isnan(sx::MinFloat(1.0f, NAN)));
    EXPECT_TRUE(std::isnan(sx::MaxFloat(1.0f, NAN)));
}

} // namespace
