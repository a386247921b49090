// SPDX-License-Identifier: GPL-3.0-or-later
// The photograph's information from the decoder's bytes to each written
// format, read back with exiv2.
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"
#include "SxMetadata.h"
#include "SxSrgbProfile.h"
#include "image_test_helpers.h"
#include "metadata_fixture.h"
#include "temp_folder.h"

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

size_t occurrences(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// The colour profile is in the file once: its signature appears once in a
// JPEG or TIFF (stored as it is), and a PNG has one iCCP chunk.
size_t profileCopies(const std::string& path) {
    const std::string bytes = sx::ReadFile(path).value_or("");
    return occurrences(bytes, sx::PathExtension(path) == "png" ? "iCCP" : "acsp");
}

std::unique_ptr<sx::ImageRgbaBytes> decode(const std::string& path, sx::PhotoMetadata* metadata = nullptr) {
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> img(sx::DecodeImageFile(path, &info, metadata));
    EXPECT_TRUE(info.reason.empty()) << path << ": " << info.reason;
    return img;
}

std::string xmpPacket(const char* key, const std::string& value) {
    Exiv2::XmpData xmp;
    xmp[key] = value;
    std::string packet;
    Exiv2::XmpParser::encode(packet, xmp);
    return packet;
}

class CarriedInto : public testing::TestWithParam<const char*> {};

// The camera's photograph: upright 24 x 40. Its information reaches each
// format describing the written picture; the pixels and the sRGB profile
// are those of the same file written without it.
TEST_P(CarriedInto, EachFormat) {
    TempFolder dir;
    TgWriteCameraJpeg(dir.file("camera.jpg"));
    sx::PhotoMetadata metadata;
    std::unique_ptr<sx::ImageRgbaBytes> photo = decode(dir.file("camera.jpg"), &metadata);
    ASSERT_EQ(photo->width, kCameraStoredHeight);
    ASSERT_EQ(photo->height, kCameraStoredWidth);
    ASSERT_FALSE(metadata.exif.empty() || metadata.xmp.empty() || metadata.iptc.empty());

    const std::string with = dir.file(std::string("with.") + GetParam());
    const std::string without = dir.file(std::string("without.") + GetParam());
    std::string reason;
    ASSERT_TRUE(sx::ImageSaveToFile(photo.get(), with, &reason, {}, &metadata)) << reason;
    ASSERT_TRUE(sx::ImageSaveToFile(photo.get(), without, &reason)) << reason;

    EXPECT_TRUE(TgCarriesCameraMetadata(with, photo->width, photo->height));
    EXPECT_TRUE(TgCarriesNoMetadata(without));
    for (const std::string& path : {with, without}) {
        EXPECT_EQ(TgReadFileMetadata(path).icc, sx::SrgbIccProfile()) << path;
        EXPECT_EQ(profileCopies(path), 1u) << path;
    }
    std::unique_ptr<sx::ImageRgbaBytes> a = decode(with), b = decode(without);
    EXPECT_TRUE(SameImage(*a, *b));
    // Nothing is left beside the outputs.
    EXPECT_EQ(sx::ListDirectory(dir.path()).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Formats, CarriedInto, testing::Values("jpg", "png", "tif"));

// Blocks a file cannot hold are left out, and the rest still goes in: a
// JPEG segment holds at most 64 KiB, and so does a PNG's EXIF as exiv2
// writes it; TIFF takes both whole.
TEST(PhotoMetadata, WhatAJpegCannotHoldIsLeftOut) {
    TempFolder dir;
    Exiv2::ExifData exif;
    // 80 KB in tags of 8 KB, none large enough for exiv2 to drop on its own.
    for (const char* key : {"Exif.Image.ImageDescription", "Exif.Image.Artist", "Exif.Image.Copyright",
                            "Exif.Image.Software", "Exif.Image.HostComputer", "Exif.Image.DocumentName",
                            "Exif.Image.PageName", "Exif.Photo.ImageUniqueID", "Exif.Photo.CameraOwnerName",
                            "Exif.Photo.LensModel"})
        exif[key] = std::string(8000, 'e');
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = std::string(kCameraCaption);
    const Exiv2::DataBuf iim = Exiv2::IptcParser::encode(iptc);
    sx::PhotoMetadata metadata;
    metadata.exif.assign(reinterpret_cast<const char*>(blob.data()), blob.size());
    metadata.xmp = xmpPacket("Xmp.dc.description", "lang=\"x-default\" " + std::string(70000, 'x'));
    metadata.iptc.assign(reinterpret_cast<const char*>(iim.pData_), size_t(iim.size_));

    const sx::ImageRgbaBytes img = UniformImage(16, 12, sx::Rgba(255, 90, 60, 30));
    const struct {
        const char* extension;
        bool exif, xmp; // the large block is in the file
    } cases[] = {{"jpg", false, false}, {"png", false, true}, {"tif", true, true}};
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string("out.") + c.extension);
        std::string reason;
        ASSERT_TRUE(sx::ImageSaveToFile(&img, path, &reason, {}, &metadata)) << c.extension << ": " << reason;
        const TgFileMetadata m = TgReadFileMetadata(path);
        EXPECT_EQ(TgExifText(m, "Exif.Image.Artist").size(), c.exif ? 8000u : 0u) << c.extension;
        EXPECT_EQ(TgXmpText(m, "Xmp.dc.description").empty(), !c.xmp) << c.extension;
        EXPECT_EQ(TgIptcText(m, "Iptc.Application2.Caption"), kCameraCaption) << c.extension;
        EXPECT_EQ(m.icc, sx::SrgbIccProfile()) << c.extension;
    }
}

// Damaged or hostile information never costs the picture: the photograph
// decodes as without it, and whatever was read can be written.
TEST(PhotoMetadata, DamagedInformationStillRenders) {
    TempFolder dir;
    const sx::ImageRgbaBytes img = RandomImage(20, 14, 7);
    ASSERT_TRUE(sx::WriteJPEG(&img, dir.file("plain.jpg"), 0.9f));
    const std::string plain = sx::ReadFile(dir.file("plain.jpg")).value_or("");
    std::unique_ptr<sx::ImageRgbaBytes> clean = decode(dir.file("plain.jpg"));
    const std::string exif("Exif\0\0", 6), xmp("http://ns.adobe.com/xap/1.0/\0", 29);
    const struct {
        const char* what;
        uint8_t marker;
        std::string payload;
    } cases[] = {
        {"IFD beyond the end", 0xE1, exif + std::string("II*\0\xF0\xFF\xFF\xFF", 8)},
        {"entry count past the end", 0xE1, exif + std::string("II*\0\x08\0\0\0\xFF\xFF\x0F\x01\x02\0", 14)},
        {"Exif IFD pointing at itself", 0xE1,
         exif + std::string("MM\0*\0\0\0\x08\0\x01\x87\x69\0\x04\0\0\0\x01\0\0\0\x08\0\0\0\0", 26)},
        {"huge value count", 0xE1,
         exif + std::string("II*\0\x08\0\0\0\x01\0\x0F\x01\x04\0\xFF\xFF\xFF\x7F\x1A\0\0\0\0\0\0\0", 26)},
        {"truncated header", 0xE1, exif + "II"},
        {"broken XMP", 0xE1, xmp + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Description"},
        {"broken IPTC", 0xED, std::string("Photoshop 3.0\0" "8BIM\x04\x04\0\0\xFF\xFF\xFF\xF0\x1C\x02", 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = TgWithJpegSegment(plain, c.marker, c.payload);
        ASSERT_TRUE(sx::WriteFileAtomically(dir.file("damaged.jpg"), bytes));
        sx::PhotoMetadata metadata;
        std::unique_ptr<sx::ImageRgbaBytes> photo = decode(dir.file("damaged.jpg"), &metadata);
        ASSERT_TRUE(photo);
        EXPECT_TRUE(SameImage(*photo, *clean));
        std::string reason;
        EXPECT_TRUE(sx::ImageSaveToFile(photo.get(), dir.file("out.jpg"), &reason, {}, &metadata)) << reason;
        std::string why;
        sx::ReadPhotoMetadata(bytes.data(), bytes.size(), &why); // must not throw
    }
}

// A tag a damaged or hostile file has twice is carried once, as the
// written picture has it: a stale second Orientation 6 would have viewers
// turn the upright picture again.
TEST(PhotoMetadata, ATagTwiceIsCarriedOnce) {
    TempFolder dir;
    const sx::ImageRgbaBytes img = RandomImage(20, 14, 3);
    ASSERT_TRUE(sx::WriteJPEG(&img, dir.file("plain.jpg"), 0.9f));
    const std::string twice("II*\0\x08\0\0\0\x02\0"
                            "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                            "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                            "\0\0\0\0",
                            38);
    const std::string plain = sx::ReadFile(dir.file("plain.jpg")).value_or("");
    ASSERT_TRUE(sx::WriteFileAtomically(dir.file("twice.jpg"),
                                        TgWithJpegSegment(plain, 0xE1, std::string("Exif\0\0", 6) + twice)));
    sx::PhotoMetadata metadata;
    std::unique_ptr<sx::ImageRgbaBytes> photo = decode(dir.file("twice.jpg"), &metadata);
    ASSERT_EQ(photo->width, 14); // turned upright by the decoder
    ASSERT_FALSE(metadata.exif.empty());
    for (const char* extension : {"jpg", "png", "tif"}) {
        const std::string path = dir.file(std::string("out.") + extension);
        std::string reason;
        ASSERT_TRUE(sx::ImageSaveToFile(photo.get(), path, &reason, {}, &metadata)) << reason;
        std::unique_ptr<sx::ImageRgbaBytes> back = decode(path);
        EXPECT_EQ(back->width, photo->width) << extension;
        for (const Exiv2::Exifdatum& datum : TgReadFileMetadata(path).exif) {
            if (datum.tagName() == "Orientation") {
                EXPECT_EQ(datum.toLong(), 1) << extension << ": " << datum.key();
            }
        }
    }
}

// A file whose information cannot be written (here: the disk fills while the
// larger file goes out) is not written at all: the old file stays whole,
// no temporary file is left, and the reason is told.
class MetadataWriteFailure : public testing::TestWithParam<const char*> {};

TEST_P(MetadataWriteFailure, KeepsTheOldFile) {
    TempFolder dir;
    const sx::ImageRgbaBytes img = UniformImage(16, 12, sx::Rgba(255, 90, 60, 30));
    const std::string reference = dir.file(std::string("reference.") + GetParam());
    ASSERT_TRUE(sx::ImageSaveToFile(&img, reference));
    const std::string path = dir.file(std::string("photo.") + GetParam());
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("the old photograph")));
    sx::PhotoMetadata metadata;
    metadata.xmp = xmpPacket("Xmp.dc.description", "lang=\"x-default\" " + std::string(30000, 'x'));

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = sx::ReadFile(reference).value_or("").size() + 4096; // the file without it fits
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const bool written = sx::ImageSaveToFile(&img, path, &reason, {}, &metadata);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(sx::ReadFile(path).value_or(""), "the old photograph");
    EXPECT_EQ(sx::ListDirectory(dir.path()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Formats, MetadataWriteFailure, testing::Values("jpg", "png", "tif"));

} // namespace
