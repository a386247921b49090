// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxBlend.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"
#include "SxParallel.h"
#include "SxRowsReady.h"
#include "SxSrgbProfile.h"
#include "io_fixtures.h"
#include "temp_folder.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <functional>
#include <jpeglib.h>
#include <optional>
#include <png.h>
#include <sys/resource.h>
#include <tiffio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Smooth colours and a transparency ramp: every channel distinct per pixel.
std::unique_ptr<sx::ImageRgbaBytes> sample(int w = 40, int h = 24) {
    auto img = std::make_unique<sx::ImageRgbaBytes>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sx::ImageSetPixel(
                img.get(), sx::Rgba(uint8_t(255 - 3 * y), uint8_t(6 * x), uint8_t(10 * y), uint8_t(128 + x)),
                x, y);
    return img;
}

// libpng's simplified reader, independent of our decoder: 8-bit RGBA, straight.
std::vector<uint8_t> readPngRgba(const std::string& path, png_image& image) {
    image = {};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> out;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    const png_uint_32 fileFormat = image.format;
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
        out.clear();
    image.format = fileFormat;
    return out;
}

TEST(WritePng, RoundTripIsLosslessWithStraightAlpha) {
    TempFolder dir;
    auto img = sample();
    std::string reason;
    ASSERT_TRUE(sx::WritePNG(img.get(), dir.file("out.png"), &reason)) << reason;
    png_image image;
    std::vector<uint8_t> rgba = readPngRgba(dir.file("out.png"), image);
    ASSERT_EQ(rgba.size(), img->pixelCount() * 4);
    EXPECT_EQ(image.format, png_uint_32(PNG_FORMAT_RGBA)); // 8-bit RGBA in the file
    for (size_t i = 0; i < img->pixelCount(); ++i) {
        const sx::RgbaBytes p = img->pixels[i];
        ASSERT_EQ(sx::Rgba(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]), p) << i;
    }
}

TEST(WriteTiff, RoundTripIsDeflateRgbaWithUnassociatedAlpha) {
    TempFolder dir;
    auto img = sample();
    std::string reason;
    ASSERT_TRUE(sx::WriteTIFF(img.get(), dir.file("out.tif"), &reason)) << reason;
    TIFF* tif = TIFFOpen(dir.file("out.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint16_t compression = 0, predictor = 0, samples = 0, bits = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(w, uint32_t(img->width));
    EXPECT_EQ(h, uint32_t(img->height));
    ASSERT_EQ(extraCount, 1);
    EXPECT_EQ(extra[0], EXTRASAMPLE_UNASSALPHA);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
    for (uint32_t y = 0; y < h; ++y) {
        ASSERT_EQ(TIFFReadScanline(tif, row.data(), y, 0), 1);
        for (uint32_t x = 0; x < w; ++x)
            ASSERT_EQ(sx::Rgba(row[x * 4 + 3], row[x * 4], row[x * 4 + 1], row[x * 4 + 2]),
                      sx::ImageGetPixel(img.get(), int(x), int(y)))
                << x << ", " << y;
    }
    TIFFClose(tif);
}

// A photograph-like picture for the encoders' pieces: grainy colours (coded
// by Huffman codes alone), a flat transparent margin on the left and at the
// bottom (coded as runs) and a soft edge between them.
enum class Alpha { Margin, Opaque, LastPixelTranslucent };

std::unique_ptr<sx::ImageRgbaBytes> grainy(int w, int h, Alpha alpha) {
    auto img = std::make_unique<sx::ImageRgbaBytes>(w, h);
    uint32_t seed = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            auto clamp = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
            sx::RgbaBytes p = sx::Rgba(255, clamp(40 + x % 200 + grain), clamp(90 + y % 150 + grain),
                                       clamp(200 - x % 180 + grain));
            if (alpha == Alpha::Margin) {
                const int edge = std::min(x, h - 1 - y) * 64; // 0 on the margin, opaque 4 pixels in
                if (x < w / 5 || y >= h - h / 5)
                    p = sx::Rgba(0, 0, 0, 0);
                else if (edge < 255)
                    p.alpha = uint8_t(edge);
            }
            sx::ImageSetPixel(img.get(), p, x, y);
        }
    if (alpha == Alpha::LastPixelTranslucent)
        img->pixels[img->pixelCount() - 1].alpha = 254;
    return img;
}

// libtiff's own reading: the pixels as straight RGBA (255 where the file has
// no alpha) and the samples per pixel.
std::vector<uint8_t> readTiffRgba(const std::string& path, uint16_t* samples) {
    std::vector<uint8_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return out;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, 0) != 1) {
            out.clear();
            break;
        }
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = row.data() + size_t(x) * *samples;
            out.insert(out.end(), {p[0], p[1], p[2], uint8_t(*samples == 4 ? p[3] : 255)});
        }
    }
    TIFFClose(tif);
    return out;
}

// The source as straight RGBA bytes, the readers' layout.
std::vector<uint8_t> rgbaBytes(const sx::ImageRgbaBytes& img) {
    std::vector<uint8_t> out;
    out.reserve(img.pixelCount() * 4);
    for (size_t i = 0; i < img.pixelCount(); ++i)
        out.insert(out.end(), {img.pixels[i].red, img.pixels[i].green, img.pixels[i].blue, img.pixels[i].alpha});
    return out;
}

struct PiecesCase {
    const char* name;
    int width, height;
    Alpha alpha;
};

class Pieces : public testing::TestWithParam<PiecesCase> {};

// Pictures of every shape come back exactly through libpng and libtiff,
// written as RGB exactly when every pixel is opaque. The larger ones span
// several compressed pieces, some coded as runs and some not.
TEST_P(Pieces, PngAndTiffReadBackExactly) {
    const PiecesCase& c = GetParam();
    TempFolder dir;
    const auto img = grainy(c.width, c.height, c.alpha);
    const std::vector<uint8_t> expected = rgbaBytes(*img);
    const bool opaque = c.alpha == Alpha::Opaque;
    std::string reason;

    ASSERT_TRUE(sx::WritePNG(img.get(), dir.file("p.png"), &reason)) << reason;
    png_image image;
    EXPECT_EQ(readPngRgba(dir.file("p.png"), image), expected);
    EXPECT_EQ(image.format, png_uint_32(opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA));

    ASSERT_TRUE(sx::WriteTIFF(img.get(), dir.file("p.tif"), &reason)) << reason;
    uint16_t samples = 0;
    EXPECT_EQ(readTiffRgba(dir.file("p.tif"), &samples), expected);
    EXPECT_EQ(samples, opaque ? 3 : 4);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Pieces,
                         testing::Values(PiecesCase{"one_pixel", 1, 1, Alpha::Margin},
                                         PiecesCase{"one_opaque_pixel", 1, 1, Alpha::Opaque},
                                         PiecesCase{"one_row", 7, 1, Alpha::LastPixelTranslucent},
                                         PiecesCase{"one_long_row", 3001, 1, Alpha::Opaque},
                                         PiecesCase{"one_column", 1, 9, Alpha::Opaque},
                                         PiecesCase{"odd", 333, 5, Alpha::Margin},
                                         PiecesCase{"several_pieces", 641, 700, Alpha::Margin},
                                         PiecesCase{"several_pieces_opaque", 641, 700, Alpha::Opaque},
                                         PiecesCase{"several_pieces_last_translucent", 641, 700,
                                                    Alpha::LastPixelTranslucent}),
                         [](const testing::TestParamInfo<PiecesCase>& info) { return info.param.name; });

// The pieces are fixed by the picture's width alone: the same bytes
// whatever the number of threads.
TEST(Pieces, SameBytesWhateverTheThreadCount) {
    const auto img = grainy(641, 700, Alpha::Margin);
    const int saved = sx::ParallelThreadCount();
    std::string png[3], tif[3];
    const int threads[3] = {1, 2, 5};
    for (int i = 0; i < 3; ++i) {
        sx::ParallelSetThreadCount(threads[i]);
        EXPECT_TRUE(sx::EncodePNG(img.get(), &png[i]));
        EXPECT_TRUE(sx::EncodeTIFF(img.get(), &tif[i]));
    }
    sx::ParallelSetThreadCount(saved);
    EXPECT_FALSE(png[0].empty());
    EXPECT_FALSE(tif[0].empty());
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(png[i], png[0]) << threads[i] << " threads";
        EXPECT_EQ(tif[i], tif[0]) << threads[i] << " threads";
    }
}

struct JpegRead {
    int width = 0, height = 0, hSamp = 0, vSamp = 0;
    std::vector<uint8_t> rgb;
};

// Plain libjpeg; the files here are well-formed, so its default error exit is enough.
JpegRead readJpeg(const std::string& path) {
    JpegRead out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    out.hSamp = c.comp_info[0].h_samp_factor;
    out.vSamp = c.comp_info[0].v_samp_factor;
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    out.width = int(c.output_width);
    out.height = int(c.output_height);
    out.rgb.resize(size_t(out.width) * out.height * 3);
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = &out.rgb[size_t(c.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    return out;
}

TEST(WriteJpeg, HighestQualityKeepsFullChromaAndStaysClose) {
    TempFolder dir;
    auto img = sample();
    std::string reason;
    ASSERT_TRUE(sx::WriteJPEG(img.get(), dir.file("out.jpg"), 1.0f, &reason)) << reason;
    JpegRead got = readJpeg(dir.file("out.jpg"));
    ASSERT_EQ(got.width, img->width);
    ASSERT_EQ(got.height, img->height);
    EXPECT_EQ(got.hSamp, 1);
    EXPECT_EQ(got.vSamp, 1);
    int worst = 0;
    for (size_t i = 0; i < img->pixelCount(); ++i) {
        const sx::RgbaBytes p = img->pixels[i];
        worst = std::max({worst, std::abs(got.rgb[i * 3] - p.red), std::abs(got.rgb[i * 3 + 1] - p.green),
                          std::abs(got.rgb[i * 3 + 2] - p.blue)});
    }
    EXPECT_LE(worst, 3);
}

TEST(WriteJpeg, LowerQualityWritesASmallerFile) {
    TempFolder dir;
    auto img = sample(200, 120);
    ASSERT_TRUE(sx::WriteJPEG(img.get(), dir.file("best.jpg"), 1.0f));
    ASSERT_TRUE(sx::WriteJPEG(img.get(), dir.file("low.jpg"), 0.3f));
    EXPECT_LT(sx::ReadFile(dir.file("low.jpg"))->size(), sx::ReadFile(dir.file("best.jpg"))->size());
    EXPECT_EQ(readJpeg(dir.file("low.jpg")).width, 200);
}

// Flattening band by band on the way to the encoder writes the file that
// flattening a whole copy first does: one band, several with a short last
// one, and a lower quality.
TEST(WriteJpeg, OverWhiteIsTheFileOfAFlattenedCopy) {
    TempFolder dir;
    struct Case {
        int w, h;
        float quality;
    };
    for (const Case c : {Case{40, 24, 1.0f}, Case{13, 150, 1.0f}, Case{70, 129, 0.8f}}) {
        const auto img = sample(c.w, c.h);
        sx::ImageRgbaBytes flat(c.w, c.h);
        sx::ImageFill(&flat, sx::Rgba(255, 255, 255, 255));
        sx::ImageCompositeOver(&flat, img.get());
        const std::string banded = dir.file("banded.jpg"), copied = dir.file("copied.jpg");
        std::string why;
        ASSERT_TRUE(sx::WriteJPEGOverWhite(img.get(), banded, c.quality, &why)) << why;
        ASSERT_TRUE(sx::WriteJPEG(&flat, copied, c.quality, &why)) << why;
        const std::optional<std::string> a = sx::ReadFile(banded), b = sx::ReadFile(copied);
        ASSERT_TRUE(a && b && !a->empty());
        EXPECT_EQ(*a, *b) << c.w << " x " << c.h;
    }
}

// Written while the picture is made: the encoder takes each band of rows
// only once they are final, and the file is that of the finished picture.
TEST(WriteJpeg, TakesRowsOnlyOnceTheyAreFinal) {
    TempFolder dir;
    const int w = 37, h = 301;
    const auto finished = sample(w, h);
    const std::string expected = dir.file("expected.jpg"), streamed = dir.file("streamed.jpg");
    std::string why;
    ASSERT_TRUE(sx::WriteJPEGOverWhite(finished.get(), expected, 1.0f, &why)) << why;

    sx::ImageRgbaBytes picture(w, h); // made below, stripe by stripe, out of order
    sx::RowsReady ready(h);
    std::vector<int> asked;
    std::thread writer([&] {
        EXPECT_TRUE(sx::WriteJPEGOverWhite(&picture, streamed, 1.0f, &why, {}, sx::JpegChroma::Automatic, nullptr,
                                           [&](int rows) {
                                               asked.push_back(rows);
                                               return ready.WaitFor(rows);
                                           }))
            << why;
    });
    for (int first : {100, 0, 200, 50, 150, 250, 300}) {
        const int end = std::min(first + 50, h);
        std::memcpy(sx::ImageRow(&picture, first), sx::ImageRow(finished.get(), first), size_t(end - first) * w * 4);
        ready.Done(first, end);
    }
    writer.join();
    EXPECT_EQ(sx::ReadFile(streamed), sx::ReadFile(expected));
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), h);

    // A picture that is not made: the write stops and leaves no file.
    sx::RowsReady abandoned(h);
    abandoned.Done(0, 64);
    abandoned.Abandon();
    const std::string stopped = dir.file("stopped.jpg");
    EXPECT_FALSE(sx::WriteJPEGOverWhite(&picture, stopped, 1.0f, &why, {}, sx::JpegChroma::Automatic, nullptr,
                                        [&](int rows) { return abandoned.WaitFor(rows); }));
    EXPECT_EQ(why, "cancelled");
    EXPECT_FALSE(sx::ReadFile(stopped));
}

// The chroma choice: Automatic is what every writer did before (full at
// quality 1.0 only), Full and Halved hold at any quality.
TEST(WriteJpeg, ChromaIsFullOrHalvedAsAsked) {
    TempFolder dir;
    const auto img = sample(64, 48);
    struct Case {
        float quality;
        sx::JpegChroma chroma;
        int sampling; // the luma's factor: 1 full chroma, 2 halved
    };
    for (const Case c : {Case{1.0f, sx::JpegChroma::Automatic, 1}, Case{0.95f, sx::JpegChroma::Automatic, 2},
                         Case{0.8f, sx::JpegChroma::Full, 1}, Case{1.0f, sx::JpegChroma::Halved, 2}}) {
        const std::string path = dir.file("c.jpg");
        ASSERT_TRUE(sx::WriteJPEGOverWhite(img.get(), path, c.quality, nullptr, {}, c.chroma));
        const JpegRead got = readJpeg(path);
        EXPECT_EQ(got.hSamp, c.sampling) << c.quality << " " << int(c.chroma);
        EXPECT_EQ(got.vSamp, c.sampling) << c.quality << " " << int(c.chroma);
    }
    // Full at the highest quality is the file the callers that do not choose get.
    ASSERT_TRUE(sx::WriteJPEG(img.get(), dir.file("auto.jpg"), 1.0f));
    ASSERT_TRUE(sx::WriteJPEG(img.get(), dir.file("full.jpg"), 1.0f, nullptr, {}, sx::JpegChroma::Full));
    EXPECT_EQ(sx::ReadFile(dir.file("auto.jpg")), sx::ReadFile(dir.file("full.jpg")));
}

// Encoding into memory gives the bytes the file writers put on disk, and
// nothing on disk.
TEST(EncodeToMemory, GivesTheBytesOfTheFile) {
    TempFolder dir;
    const auto img = sample(70, 3000); // several TIFF strips, PNG pieces and JPEG bands
    std::string bytes, why;
    struct Case {
        const char* file;
        std::function<bool(const std::string&)> write;
        std::function<bool(std::string*)> encode;
    };
    const Case cases[] = {
        {"a.jpg", [&](const std::string& p) { return sx::WriteJPEGOverWhite(img.get(), p, 0.8f, &why); },
         [&](std::string* out) { return sx::EncodeJPEG(img.get(), out, 0.8f, sx::JpegChroma::Automatic, true, &why); }},
        {"b.jpg", [&](const std::string& p) { return sx::WriteJPEG(img.get(), p, 1.0f, &why); },
         [&](std::string* out) { return sx::EncodeJPEG(img.get(), out, 1.0f, sx::JpegChroma::Automatic, false, &why); }},
        {"c.png", [&](const std::string& p) { return sx::WritePNG(img.get(), p, &why); },
         [&](std::string* out) { return sx::EncodePNG(img.get(), out, &why); }},
        {"d.tif", [&](const std::string& p) { return sx::WriteTIFF(img.get(), p, &why); },
         [&](std::string* out) { return sx::EncodeTIFF(img.get(), out, &why); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.write(dir.file(c.file))) << c.file << ": " << why;
        bytes = "left over";
        ASSERT_TRUE(c.encode(&bytes)) << c.file << ": " << why;
        EXPECT_EQ(bytes, sx::ReadFile(dir.file(c.file)).value_or("")) << c.file;
    }
    EXPECT_EQ(sx::ListDirectory(dir.path()).size(), std::size(cases));

    // Refused and stopped encodes leave nothing behind either.
    sx::ImageRgbaBytes empty;
    bytes = "left over";
    EXPECT_FALSE(sx::EncodeTIFF(&empty, &bytes, &why));
    EXPECT_EQ(bytes, "");
    bytes = "left over";
    EXPECT_FALSE(sx::EncodePNG(img.get(), &bytes, &why, [](double done) { return done < 0.5; }));
    EXPECT_EQ(why, "cancelled");
    EXPECT_EQ(bytes, "");
}

// The first row of a saved buffer is the top row of the file.
TEST(SaveToFile, ReadsBackUprightThroughTheDecoder) {
    TempFolder dir;
    auto img = sample();
    ASSERT_TRUE(sx::ImageSaveToFile(img.get(), dir.file("up.png")));
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageFile(dir.file("up.png"), &info));
    ASSERT_EQ(back->width, img->width);
    // Decoding premultiplies; the sample's alpha is at least 128, so compare unpremultiplied loosely.
    const sx::RgbaBytes top = sx::ImageGetPixel(back.get(), 10, 0),
                        source = sx::ImageGetPixel(img.get(), 10, 0);
    EXPECT_EQ(top.alpha, source.alpha);
    EXPECT_NEAR(top.red, source.red * source.alpha / 255.0, 1.0);
    EXPECT_NEAR(top.green, source.green * source.alpha / 255.0, 1.0);
}

struct ExtensionCase {
    const char* name;
    const char* magic; // empty: nothing is written
};

class SaveByExtension : public testing::TestWithParam<ExtensionCase> {};

TEST_P(SaveByExtension, PicksTheWriter) {
    TempFolder dir;
    auto img = sample();
    const std::string path = dir.file(GetParam().name);
    const std::string magic = GetParam().magic;
    std::string reason;
    const bool written = sx::ImageSaveToFile(img.get(), path, &reason);
    EXPECT_EQ(written, !magic.empty()) << reason;
    if (magic.empty()) {
        EXPECT_FALSE(sx::FileExists(path));
        EXPECT_FALSE(reason.empty());
    } else {
        auto bytes = sx::ReadFile(path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->substr(0, magic.size()), magic);
    }
    EXPECT_EQ(sx::ListDirectory(dir.path()).size(), magic.empty() ? 0u : 1u); // no temporary files left
}

INSTANTIATE_TEST_SUITE_P(Names, SaveByExtension,
                         testing::Values(ExtensionCase{"a.jpg", "\xFF\xD8\xFF"},
                                         ExtensionCase{"b.JPG", "\xFF\xD8\xFF"},
                                         ExtensionCase{"c.Png", "\x89PNG"}, ExtensionCase{"d.tif", "II*"},
                                         ExtensionCase{"e.TIFF", "II*"}, ExtensionCase{"f.jpeg", ""},
                                         ExtensionCase{"g.bmp", ""}, ExtensionCase{"noextension", ""}),
                         [](const testing::TestParamInfo<ExtensionCase>& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(uint8_t(c)))
                                     c = '_';
                             return n;
                         });

class WriterFailure : public testing::TestWithParam<const char*> {};

TEST_P(WriterFailure, MissingFolderIsReported) {
    auto img = sample();
    std::string reason;
    EXPECT_FALSE(
        sx::ImageSaveToFile(img.get(), std::string("/nonexistent-folder/out.") + GetParam(), &reason));
    EXPECT_FALSE(reason.empty());
}

// A full disk, simulated with a file-size limit (which holds for root too):
// the writer reports the failure, the old file survives whole and no
// temporary file is left behind.
TEST_P(WriterFailure, FullDiskKeepsTheOldFile) {
    TempFolder dir;
    const std::string path = dir.file(std::string("photo.") + GetParam());
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("the old photograph")));
    // Noise, so that every format's file is far larger than the limit below.
    auto img = sample(300, 200);
    uint32_t seed = 1;
    for (size_t i = 0; i < img->pixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        img->pixels[i] = sx::RgbaFromWord(seed);
    }

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const bool written = sx::ImageSaveToFile(img.get(), path, &reason);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written);
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(sx::ReadFile(path).value_or("") == "the old photograph");
    EXPECT_EQ(sx::ListDirectory(dir.path()).size(), 1u);
}


// Stopped part way through a picture of several pieces, after some of them
// were written - by a full disk or by the user - a writer leaves the old file
// whole and no temporary file behind.
TEST_P(WriterFailure, StoppedMidwayKeepsTheOldFile) {
    TempFolder dir;
    const std::string path = dir.file(std::string("photo.") + GetParam());
    const auto img = grainy(641, 700, Alpha::Margin); // files of about 1 MB
    std::signal(SIGXFSZ, SIG_IGN);
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "cancelled");
        ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("the old photograph")));
        rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 256 * 1024;
        if (fullDisk) {
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        std::string reason;
        const bool written = sx::ImageSaveToFile(img.get(), path, &reason,
                                                 [&](double done) { return fullDisk || done < 0.5; });
        setrlimit(RLIMIT_FSIZE, &saved);

        EXPECT_FALSE(written);
        if (fullDisk) {
            EXPECT_FALSE(reason.empty());
            EXPECT_NE(reason, "cancelled");
        } else {
            EXPECT_EQ(reason, "cancelled");
        }
        EXPECT_TRUE(sx::ReadFile(path).value_or("") == "the old photograph");
        EXPECT_EQ(sx::ListDirectory(dir.path()).size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterFailure, testing::Values("jpg", "png", "tif"));

TEST(WriteImage, EmptyBufferIsRefused) {
    TempFolder dir;
    sx::ImageRgbaBytes empty;
    std::string reason;
    EXPECT_FALSE(sx::WritePNG(&empty, dir.file("e.png"), &reason));
    EXPECT_FALSE(sx::WriteJPEG(&empty, dir.file("e.jpg"), 1.0f, &reason));
    EXPECT_FALSE(sx::WriteTIFF(&empty, dir.file("e.tif"), &reason));
    EXPECT_TRUE(sx::ListDirectory(dir.path()).empty());
}

// Every written file says its pixels are sRGB, with the profile's own bytes.
class SrgbTagged : public testing::TestWithParam<const char*> {};

TEST_P(SrgbTagged, FileCarriesTheProfile) {
    TempFolder dir;
    auto img = sample();
    const std::string path = dir.file(std::string("tagged.") + GetParam());
    ASSERT_TRUE(sx::ImageSaveToFile(img.get(), path));
    const std::string& icc = sx::SrgbIccProfile();
    ASSERT_GT(icc.size(), 100u);
    EXPECT_LT(icc.size(), 8192u); // compact: lcms2's parametric sRGB, not a table profile
    EXPECT_EQ(icc.substr(24, 4), std::string("\x07\xD0\0\x01", 4)); // a fixed date: the same file every run
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageFile(path, &info));
    ASSERT_TRUE(back);
    EXPECT_TRUE(info.hasColorProfile);
    EXPECT_NE(info.profileName.find("sRGB"), std::string::npos) << info.profileName;
    EXPECT_TRUE(info.colorProfileApplied); // our own sRGB: applied as it stands, nothing to convert
}

INSTANTIATE_TEST_SUITE_P(Formats, SrgbTagged, testing::Values("jpg", "png", "tif"));

// The PNG's chunks without iCCP: the same file as if no profile were written.
std::string withoutIccChunk(const std::string& png) {
    std::string out = png.substr(0, 8);
    for (size_t at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(png.data() + at);
        const size_t length = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
        const std::string chunk = png.substr(at, 12 + length);
        if (chunk.compare(4, 4, "iCCP") != 0)
            out += chunk;
        at += 12 + length;
    }
    return out;
}

// Reopening an export must not push its pixels through a colour conversion:
// sRGB to sRGB through lcms2 could move a value and break the round trip.
TEST(SrgbTagged, ReopenedFileDecodesAsIfUntagged) {
    TempFolder dir;
    auto img = sample(64, 40);
    ASSERT_TRUE(sx::WritePNG(img.get(), dir.file("tagged.png")));
    const auto tagged = sx::ReadFile(dir.file("tagged.png"));
    ASSERT_TRUE(tagged);
    const std::string untagged = withoutIccChunk(*tagged);
    ASSERT_LT(untagged.size(), tagged->size());
    ASSERT_TRUE(sx::WriteFileAtomically(dir.file("plain.png"), untagged.data(), untagged.size()));
    std::unique_ptr<sx::ImageRgbaBytes> a(sx::DecodeImageFile(dir.file("tagged.png"), nullptr));
    std::unique_ptr<sx::ImageRgbaBytes> b(sx::DecodeImageFile(dir.file("plain.png"), nullptr));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->width, b->width);
    EXPECT_EQ(0, std::memcmp(a->pixels, b->pixels, size_t(a->width) * a->height * 4));
}

} // namespace
