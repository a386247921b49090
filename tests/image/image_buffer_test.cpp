#include "SxImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(ImageBuffer, NewBufferIsTransparentBlack) {
    SxImageRgbaBytes img(3, 2);
    ASSERT_EQ(img.pixelCount(), 6u);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        EXPECT_EQ(SxRgbaWord(img.pixels[i]), 0u);
    EXPECT_TRUE(img.ownsPixels);
}

TEST(ImageBuffer, FillWithOpaqueBlackGivesWord255) {
    SxImageRgbaBytes img(2, 2);
    SxImageFill(&img, SxRgba(255, 0, 0, 0));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(img.pixels);
    EXPECT_EQ(SxRgbaWord(img.pixels[3]), 255u);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
}

TEST(ImageBuffer, CheckedAccessorsOutsideTheImage) {
    SxImageRgbaBytes img(4, 3);
    SxImageFill(&img, SxRgba(1, 2, 3, 4));
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
        EXPECT_EQ(SxRgbaWord(SxImageGetPixel(&img, x, y)), 0u) << x << "," << y;
        SxRgbaBytes out = SxRgba(9, 9, 9, 9);
        SxImageReadPixel(&img, &out, x, y);
        EXPECT_EQ(out, SxRgba(9, 9, 9, 9));
    }
    EXPECT_EQ(SxImageGetPixel(&img, 3, 2), SxRgba(1, 2, 3, 4));
}

TEST(ImageBuffer, EmptyBuffersAreHarmless) {
    SxImageRgbaBytes empty(0, 5), other(3, 3);
    SxImageFill(&empty, SxRgba(1, 1, 1, 1));
    SxImageCopyPixels(&empty, &other);
    SxImageCopyPixels(&other, &empty);
    EXPECT_EQ(SxRgbaWord(other.pixels[0]), 0u);
}

TEST(ImageBuffer, CopiesAreDeepAndIndependent) {
    auto src = std::make_unique<SxImageRgbaBytes>(2, 2);
    SxImageFill(src.get(), SxRgba(10, 20, 30, 40));
    std::unique_ptr<SxImageRgbaBytes> dup(SxImageDuplicate(src.get()));
    SxImageSetPixel(dup.get(), SxRgba(0, 0, 0, 0), 0, 0);
    EXPECT_EQ(SxImageGetPixel(src.get(), 0, 0), SxRgba(10, 20, 30, 40));
    src.reset();
    EXPECT_EQ(SxImageGetPixel(dup.get(), 1, 1), SxRgba(10, 20, 30, 40));
}

TEST(ImageBuffer, CopyPixelsBetweenSizesUsesTopLeftOverlap) {
    SxImageRgbaBytes small(4, 4), big(8, 8);
    SxImageFill(&small, SxRgba(1, 1, 1, 1));
    SxImageFill(&big, SxRgba(2, 2, 2, 2));
    SxImageCopyPixels(&big, &small);
    EXPECT_EQ(SxImageGetPixel(&big, 3, 3), SxRgba(1, 1, 1, 1));
    EXPECT_EQ(SxImageGetPixel(&big, 4, 3), SxRgba(2, 2, 2, 2));
    EXPECT_EQ(SxImageGetPixel(&big, 3, 4), SxRgba(2, 2, 2, 2));
    SxImageSetPixel(&big, SxRgba(7, 7, 7, 7), 3, 3);
    SxImageCopyPixels(&small, &big);
    EXPECT_EQ(SxImageGetPixel(&small, 3, 3), SxRgba(7, 7, 7, 7));
}

TEST(GreyMap, CopyRulesMatchTheBuffer) {
    SxImageGreyBytes small(4, 4), big(8, 8);
    std::fill(small.data, small.data + 16, 1);
    std::fill(big.data, big.data + 64, 2);
    SxGreyCopyPixels(&big, &small);
    EXPECT_EQ(big.data[3 + 3 * 8], 1);
    EXPECT_EQ(big.data[4 + 3 * 8], 2);
    std::unique_ptr<SxImageGreyBytes> dup(SxGreyDuplicate(&small));
    dup->data[0] = 99;
    EXPECT_EQ(small.data[0], 1);
}

TEST(Helpers, MinMaxEdgeCases) {
    EXPECT_EQ(SxMaxInt(3, 3), 3);
    EXPECT_EQ(SxMinInt(3, 3), 3);
    EXPECT_TRUE(std::isnan(SxMinFloat(1.0f, NAN)));
    EXPECT_TRUE(std::isnan(SxMaxFloat(1.0f, NAN)));
}

} // namespace
