// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "io_fixtures.h"

#include <algorithm>

namespace {

struct Decoded {
    std::unique_ptr<sx::ImageRgbaBytes> img;
    sx::DecodeInfo info;
};

Decoded decode(const std::string& name) {
    Decoded d;
    d.img.reset(sx::DecodeImageFile(IoFixture(name), &d.info));
    return d;
}

std::string testName(std::string file) {
    std::replace_if(
        file.begin(), file.end(), [](char c) { return !std::isalnum(uint8_t(c)); }, '_');
    return file;
}

struct PatternCase {
    const char* file;
    const char* format;
    int tolerance; // per channel; 0 for lossless files
    int orientation;
};

class DecodesPattern : public testing::TestWithParam<PatternCase> {};

// Every file holds the same picture, stored however its container needs:
// decoded, it must come out upright, full size and in the right colours.
TEST_P(DecodesPattern, SizeOrientationAndColours) {
    const PatternCase& c = GetParam();
    Decoded d = decode(c.file);
    ASSERT_NE(d.img, nullptr);
    EXPECT_EQ(d.info.reason, "");
    EXPECT_EQ(d.info.format, c.format);
    EXPECT_EQ(d.info.orientation, c.orientation);
    EXPECT_EQ(d.info.width, kPatternW);
    EXPECT_EQ(d.info.height, kPatternH);
    EXPECT_FALSE(d.info.hasAlpha);
    ExpectBlocks(d.img.get(), c.tolerance, c.tolerance ? 2 : 0);

    // The header's forecast (JPEG and PNG give one) is the size delivered.
    const std::optional<std::string> bytes = sx::ReadFile(IoFixture(c.file), nullptr);
    ASSERT_TRUE(bytes);
    int width = 0, height = 0;
    const bool forecast = sx::DeclaredImageSize(bytes->data(), bytes->size(), &width, &height);
    EXPECT_EQ(forecast, std::string(c.format) == "JPEG" || std::string(c.format) == "PNG");
    if (forecast) {
        EXPECT_EQ(width, kPatternW);
        EXPECT_EQ(height, kPatternH);
    }
    EXPECT_FALSE(sx::DeclaredImageSize(bytes->data(), std::min<size_t>(bytes->size(), 20), &width, &height))
        << "a header cut short";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodesPattern,
    testing::Values(
        // The eight EXIF orientations; each file stores the picture so that its tag turns it upright.
        PatternCase{"orientation-1.jpg", "JPEG", 3, 1}, PatternCase{"orientation-2.jpg", "JPEG", 3, 2},
        PatternCase{"orientation-3.jpg", "JPEG", 3, 3}, PatternCase{"orientation-4.jpg", "JPEG", 3, 4},
        PatternCase{"orientation-5.jpg", "JPEG", 3, 5}, PatternCase{"orientation-6.jpg", "JPEG", 3, 6},
        PatternCase{"orientation-7.jpg", "JPEG", 3, 7}, PatternCase{"orientation-8.jpg", "JPEG", 3, 8},
        // Orientation from PNG's eXIf chunk and from the TIFF tag.
        PatternCase{"orientation-6.png", "PNG", 0, 6}, PatternCase{"orientation-6.tif", "TIFF", 0, 6},
        PatternCase{"progressive.jpg", "JPEG", 3, 1},
        // Found by content, not by the name.
        PatternCase{"png-named.jpg", "PNG", 0, 1}, PatternCase{"interlaced.png", "PNG", 0, 1},
        PatternCase{"rgb16.png", "PNG", 0, 1}, PatternCase{"lzw.tif", "TIFF", 0, 1},
        // Page two holds the inverted picture.
        PatternCase{"multipage.tif", "TIFF", 0, 1}, PatternCase{"pattern8.psd", "PSD", 0, 1},
        PatternCase{"pattern16.psd", "PSD", 0, 1}, PatternCase{"pattern.gif", "GIF", 0, 1},
        PatternCase{"pattern.bmp", "BMP", 0, 1}, PatternCase{"pattern.webp", "WebP", 0, 1},
        // Lossy video codecs with subsampled chroma: looser, and away from the block edges.
        PatternCase{"pattern.heic", "HEIF", 12, 1}, PatternCase{"pattern.avif", "AVIF", 12, 1}),
    [](const testing::TestParamInfo<PatternCase>& info) { return testName(info.param.file); });

class DecodesCmyk : public testing::TestWithParam<const char*> {};

// Adobe files store inverted inks (YCCK transformed as well); plain CMYK
// does not. The last block is 50% black ink on no colour ink.
TEST_P(DecodesCmyk, InksBecomeTheirColours) {
    Decoded d = decode(GetParam());
    ASSERT_EQ(d.info.reason, "");
    ExpectBlocks(d.img.get(), 3, 2,
                 [](int b) { return b == 5 ? sx::Rgba(255, 127, 127, 127) : PatternBlock(b); });
}

INSTANTIATE_TEST_SUITE_P(Files, DecodesCmyk,
                         testing::Values("cmyk-adobe.jpg", "ycck-adobe.jpg", "cmyk-plain.jpg"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return testName(info.param);
                         });

class ConvertsProfile : public testing::TestWithParam<const char*> {};

// Grey 128 tagged with a linear-light profile is 0.502 linear, which sRGB encodes as 188.
TEST_P(ConvertsProfile, ToSrgb) {
    Decoded d = decode(GetParam());
    ASSERT_EQ(d.info.reason, "");
    EXPECT_TRUE(d.info.hasColorProfile);
    EXPECT_TRUE(d.info.colorProfileApplied);
    EXPECT_EQ(d.info.profileName, "Linear test RGB");
    for (size_t i = 0; i < d.img->pixelCount(); ++i)
        ASSERT_TRUE(Near(d.img->pixels[i], sx::Rgba(255, 188, 188, 188), 2))
            << i << Describe(d.img->pixels[i]);
}

INSTANTIATE_TEST_SUITE_P(Files, ConvertsProfile,
                         testing::Values("icc-linear.jpg", "icc-linear.png", "icc-linear.tif"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return testName(info.param);
                         });

TEST(DecodeImage, FileWithoutProfileIsTakenAsSrgb) {
    Decoded d = decode("pattern.png");
    EXPECT_FALSE(d.info.hasColorProfile);
    EXPECT_FALSE(d.info.colorProfileApplied);
    ExpectBlocks(d.img.get(), 0, 0);
}

// Transparent pixels come out with their colours multiplied by alpha.
TEST(DecodeImage, PaletteTransparencyIsPremultiplied) {
    Decoded d = decode("palette-trns.png");
    ASSERT_EQ(d.info.reason, "");
    EXPECT_TRUE(d.info.hasAlpha);
    ExpectBlocks(d.img.get(), 0, 0, [](int b) {
        if (b == 2)
            return sx::Rgba(128, 0, 0, 128); // blue at alpha 128
        if (b == 3)
            return sx::Rgba(0, 0, 0, 0); // yellow at alpha 0
        return PatternBlock(b);
    });
}

TEST(DecodeImage, GreyWithAlphaIsPremultiplied) {
    Decoded d = decode("grey-alpha.png");
    ASSERT_EQ(d.info.reason, "");
    EXPECT_TRUE(d.info.hasAlpha);
    // 200 * 100 / 255 = 78.4
    EXPECT_EQ(sx::ImageGetPixel(d.img.get(), 0, 0), sx::Rgba(100, 78, 78, 78));
    EXPECT_EQ(sx::ImageGetPixel(d.img.get(), 11, 15), sx::Rgba(100, 78, 78, 78));
    EXPECT_EQ(sx::ImageGetPixel(d.img.get(), 12, 0), sx::Rgba(255, 40, 40, 40));
    EXPECT_EQ(sx::ImageGetPixel(d.img.get(), 23, 15), sx::Rgba(255, 40, 40, 40));
}

TEST(DecodeImage, TiledSixteenBitTiffWithUnassociatedAlpha) {
    Decoded d = decode("tiled16-alpha.tif");
    ASSERT_EQ(d.info.reason, "");
    EXPECT_TRUE(d.info.hasAlpha);
    // White at alpha 0x80, premultiplied: 128 in every channel.
    ExpectBlocks(d.img.get(), 1, 0,
                 [](int b) { return b == 5 ? sx::Rgba(128, 128, 128, 128) : PatternBlock(b); });
}

struct RefusalCase {
    const char* file;
    const char* reasonPart;
};

class RefusesFile : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusesFile, WithEmptyBufferAndReason) {
    Decoded d = decode(GetParam().file);
    ASSERT_NE(d.img, nullptr);
    EXPECT_EQ(d.img->width, 0);
    EXPECT_EQ(d.img->height, 0);
    EXPECT_NE(d.info.reason.find(GetParam().reasonPart), std::string::npos) << d.info.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesFile,
    testing::Values(RefusalCase{"truncated.jpg", "file is truncated"},
                    // A decompression bomb's header: refused before anything is allocated.
                    RefusalCase{"huge.png",
                                "image is 100000 x 100000 pixels, larger than the 500 megapixel limit"},
                    RefusalCase{"no-such-file.png", "No such file"},
                    // A scrambled resource is no image until it is unscrambled.
                    RefusalCase{"resource-scrambled.png", "not a supported image format"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return testName(info.param.file); });

TEST(DecodeImage, PixelLimitIsAProcessSetting) {
    sx::SetDecodePixelLimit(kPatternW * kPatternH - 1);
    Decoded refused = decode("pattern.png");
    sx::SetDecodePixelLimit(kPatternW * kPatternH);
    Decoded accepted = decode("pattern.png");
    sx::SetDecodePixelLimit(sx::DefaultDecodePixelLimit);
    EXPECT_EQ(refused.img->width, 0);
    EXPECT_NE(refused.info.reason.find("24 x 16 pixels, larger than"), std::string::npos)
        << refused.info.reason;
    EXPECT_EQ(accepted.img->width, kPatternW);
}

TEST(DecodeImage, EmptyAndForeignBytesAreRefused) {
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> empty(sx::DecodeImageBytes("", 0, &info));
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(info.reason, "file is empty");
    const char text[] = "hello, this is not an image at all";
    std::unique_ptr<sx::ImageRgbaBytes> foreign(sx::DecodeImageBytes(text, sizeof text, &info));
    EXPECT_EQ(foreign->width, 0);
    EXPECT_EQ(info.reason, "not a supported image format");
    EXPECT_EQ(info.format, "");
}

// Damaged copies of every fixture: cut at many lengths and with bytes
// overwritten. Each must decode to a whole picture or be refused with a
// reason; none may crash (run under the sanitizers too).
TEST(DecodeImage, DamagedFilesNeverCrash) {
    const char* files[] = {"pattern.jpg",       "progressive.jpg", "cmyk-adobe.jpg", "icc-linear.jpg",
                           "orientation-6.jpg", "pattern.png",     "interlaced.png", "palette-trns.png",
                           "rgb16.png",         "icc-linear.png",  "lzw.tif",        "tiled16-alpha.tif",
                           "multipage.tif",     "pattern8.psd",    "pattern16.psd",  "pattern.gif",
                           "pattern.bmp",       "pattern.webp",    "pattern.heic",   "pattern.avif"};
    auto check = [](const std::string& bytes, const std::string& what) {
        sx::DecodeInfo info;
        std::unique_ptr<sx::ImageRgbaBytes> img(sx::DecodeImageBytes(bytes.data(), bytes.size(), &info));
        ASSERT_NE(img, nullptr) << what;
        if (img->width == 0 || img->height == 0)
            EXPECT_FALSE(info.reason.empty()) << what;
        else
            EXPECT_TRUE(info.reason.empty()) << what << ": " << info.reason;
    };
    for (const char* file : files) {
        auto original = sx::ReadFile(IoFixture(file));
        ASSERT_TRUE(original) << file;
        const std::string& bytes = *original;
        for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 40)
            check(bytes.substr(0, cut), std::string(file) + " cut at " + std::to_string(cut));
        uint32_t seed = 12345;
        for (int round = 0; round < 40; ++round) {
            std::string damaged = bytes;
            for (int k = 0; k < 4; ++k) {
                seed = seed * 1664525u + 1013904223u;
                damaged[(seed >> 8) % damaged.size()] = char(seed >> 24);
            }
            check(damaged, std::string(file) + " damaged, round " + std::to_string(round));
        }
    }
}

} // namespace
