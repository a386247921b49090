// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtImageBridge.h"

#include <QColor>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// 4 x 4 so first, middle and last rows and columns all differ; includes a
// semi-transparent pixel and a fully transparent one with colour, which a
// premultiplying conversion would change.
std::unique_ptr<sx::ImageRgbaBytes> makeSample() {
    auto img = std::make_unique<sx::ImageRgbaBytes>(4, 4);
    // Blue is 10 + x + 4 * y, from 10 to 25, so it is different in each cell of this grid and a
    // swapped row or column cannot go unnoticed. Red ends at 180 and green at 210, so the casts to
    // uint8_t drop nothing.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sx::ImageSetPixel(img.get(),
                              sx::Rgba(255, uint8_t(x * 60), uint8_t(y * 70), uint8_t(10 + x + 4 * y)), x, y);
    // sx::Rgba takes alpha first, while qRgba in the tests takes it last. Red 200 at alpha 128
    // would be stored premultiplied as about 100 and come back as about 199, so an exact
    // comparison notices the detour.
    sx::ImageSetPixel(img.get(), sx::Rgba(128, 200, 100, 50), 1, 2);
    sx::ImageSetPixel(img.get(), sx::Rgba(0, 10, 20, 30), 3, 3);
    sx::ImageSetPixel(img.get(), sx::Rgba(1, 255, 0, 255), 0, 3);
    return img;
}

// The format is asserted before the pixels because the 32-bit values compared below mean straight
// ARGB only in Format_ARGB32.
TEST(QtImageBridge, BitmapRepHasStraightArgbOfEveryPixel) {
    auto img = makeSample();
    const QImage image = TgQImageFromBuffer(img.get());
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const sx::RgbaBytes px = sx::ImageGetPixel(img.get(), x, y);
            EXPECT_EQ(image.pixel(x, y), qRgba(px.red, px.green, px.blue, px.alpha)) << x << "," << y;
        }
}

TEST(QtImageBridge, RoundTripIsExact) {
    auto img = makeSample();
    // TgBufferFromQImage hands over a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<sx::ImageRgbaBytes> back(TgBufferFromQImage(TgDisplayImageFromBuffer(img.get())));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 4);
    ASSERT_EQ(back->height, 4);
    // The 64 bytes are 4 rows of 4 pixels of 4 bytes, compared as one run without row padding. The
    // size is asserted first so that memcmp stays within the returned buffer.
    EXPECT_EQ(0, std::memcmp(back->pixels, img->pixels, 4 * 16));
}

TEST(QtImageBridge, ImageIsIndependentOfTheBuffer) {
    auto img = makeSample();
    const QImage image = TgDisplayImageFromBuffer(img.get());
    // The buffer is first overwritten and then freed. An image that still pointed at its pixels
    // would show 1, 2, 3 or read released memory, instead of the sample's values at (1, 2) and (0,
    // 0).
    sx::ImageFill(img.get(), sx::Rgba(255, 1, 2, 3));
    img.reset();
    EXPECT_EQ(image.pixel(1, 2), qRgba(200, 100, 50, 128));
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 10, 255));
}

TEST(QtImageBridge, OtherFormatsConvertToStraightArgb) {
    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    premultiplied.setPixel(0, 0, qRgba(100, 50, 0, 200)); // already premultiplied by 200/255
    std::unique_ptr<sx::ImageRgbaBytes> img(TgBufferFromQImage(premultiplied));
    ASSERT_TRUE(img);
    // Undoing alpha 200 gives 100 * 255 / 200 = 127.5 for red and 63.75 for green. Taking the
    // expected value from qUnpremultiply leaves the rounding to Qt.
    const QRgb expected = qUnpremultiply(qRgba(100, 50, 0, 200));
    EXPECT_EQ(sx::ImageGetPixel(img.get(), 0, 0),
              sx::Rgba(200, uint8_t(qRed(expected)), uint8_t(qGreen(expected)), 0));
}

// "No picture" has one form on either side: a null QImage for a missing or empty buffer, and
// nullptr for a null QImage.
TEST(QtImageBridge, EmptyBuffersGiveNullImages) {
    sx::ImageRgbaBytes empty;
    EXPECT_TRUE(TgDisplayImageFromBuffer(&empty).isNull());
    EXPECT_TRUE(TgDisplayImageFromBuffer(nullptr).isNull());
    EXPECT_EQ(TgBufferFromQImage(QImage()), nullptr);
}

// A resource folder of its own, with a few small images.
class LoadDisplayImageTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned. The variable belongs to the whole process, so TearDown has to put a value back
        // for later tests.
        saved_ = std::getenv("TINTAGLOW_RESOURCES") ? std::getenv("TINTAGLOW_RESOURCES") : "";
        setenv("TINTAGLOW_RESOURCES", resources().c_str(), 1);
        ASSERT_TRUE(QDir(dir_.path()).mkpath("Thumbs"));
        // Three files in three colours, so the colour of a loaded image tells which file it came
        // from.
        write("bar.png", Qt::red);
        write("butn-add.png", Qt::green);
        write("Thumbs/one.png", Qt::blue);
    }
    void TearDown() override {
        setenv("TINTAGLOW_RESOURCES", saved_.c_str(), 1);
        // Registered names are not held by the fixture, so null images take the place of what a
        // test registered; the yellow bar.png must not reach a later test.
        TgRegisterNamedImage("bar.png", QImage());
        TgRegisterNamedImage("butn-add", QImage());
    }
    std::string resources() const { return dir_.path().toStdString(); }
    void write(const QString& name, QColor colour) {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(dir_.filePath(name), "PNG"));
    }
    // One pixel is enough, since write() fills the whole image with one colour. On a null image
    // pixelColor gives an invalid colour, so a failed load fails the comparison.
    static QColor colourOf(const QImage& image) { return image.pixelColor(0, 0); }

    QTemporaryDir dir_;
    std::string saved_;
};

TEST_F(LoadDisplayImageTest, FindsNamesAbsolutePathsAndResourcePaths) {
    EXPECT_EQ(colourOf(TgLoadDisplayImage("bar.png")), QColor(Qt::red));
    EXPECT_EQ(colourOf(TgLoadDisplayImage("butn-add")), QColor(Qt::green)) << "a name without extension";
    EXPECT_EQ(colourOf(TgLoadDisplayImage("Thumbs/one.png")), QColor(Qt::blue)) << "relative to the resources";
    EXPECT_EQ(colourOf(TgLoadDisplayImage(resources() + "/Thumbs/one.png")), QColor(Qt::blue)) << "absolute";
}

TEST_F(LoadDisplayImageTest, RegisteredNameComesBeforeFiles) {
    QImage registered(1, 1, QImage::Format_ARGB32);
    // The bar.png on disk is red, so yellow can come only from the registration.
    registered.fill(Qt::yellow);
    TgRegisterNamedImage("bar.png", registered);
    EXPECT_EQ(colourOf(TgLoadDisplayImage("bar.png")), QColor(Qt::yellow));
}

TEST_F(LoadDisplayImageTest, MissingOrUndecodableGivesNull) {
    // The extension promises a PNG but the bytes are plain text, so the file is found and opened
    // and the failure comes from decoding.
    QFile junk(dir_.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    EXPECT_TRUE(TgLoadDisplayImage("missing.png").isNull());
    EXPECT_TRUE(TgLoadDisplayImage("junk.png").isNull());
    EXPECT_TRUE(TgLoadDisplayImage("/no/such/file.png").isNull());
    EXPECT_TRUE(TgLoadDisplayImage("Thumbs").isNull()) << "a folder";
    EXPECT_TRUE(TgLoadDisplayImage("").isNull());
}

// A FIFO among the resources (no writer: opening it to read would wait for
// ever) gives a null image at once.
TEST_F(LoadDisplayImageTest, AFifoGivesNullWithoutWaiting) {
    ASSERT_EQ(::mkfifo(dir_.filePath("pipe.png").toLocal8Bit().constData(), 0600), 0);
    EXPECT_TRUE(TgLoadDisplayImage("pipe.png").isNull());
    EXPECT_TRUE(TgLoadDisplayImage(resources() + "/pipe.png").isNull());
}

} // namespace
