// SPDX-License-Identifier: GPL-3.0-or-later
// A photograph as a camera leaves it, made with exiv2 from a small drawn
// picture, and what exiv2 reads back from a written file. Shared by the
// image, command-line and desktop tests. A source including this header
// needs -Wno-deprecated-declarations (exiv2 0.27's std::auto_ptr).
#pragma once

#include "SxFiles.h"
#include "SxImage.h"
#include "SxImageEncode.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <string>

// The stored picture is kStoredWidth x kStoredHeight, turned by Orientation
// 6: upright it is kStoredHeight wide.
constexpr int kCameraStoredWidth = 40, kCameraStoredHeight = 24;
constexpr const char* kCameraMake = "Tintaglow Test Camera";
constexpr const char* kCameraTaken = "2021:06:05 14:30:00";
constexpr const char* kCameraCaption = "Harbour at dawn";
constexpr const char* kCameraTitle = "lang=\"x-default\" The old harbour";

// Writes a JPEG to path with EXIF (camera, date taken, Orientation 6, a
// stale pixel size, an EXIF thumbnail, GPS), XMP (a title, tiff:Orientation
// 6) and IPTC (a caption and a keyword).
inline void TgWriteCameraJpeg(const std::string& path) {
    sx::ImageRgbaBytes picture(kCameraStoredWidth, kCameraStoredHeight);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            sx::ImageSetPixel(&picture, sx::Rgba(255, uint8_t(6 * x), uint8_t(10 * y), uint8_t(90)), x, y);
    ASSERT_TRUE(sx::WriteJPEG(&picture, path, 0.9f));
    sx::ImageRgbaBytes small(8, 8);
    sx::ImageFill(&small, sx::Rgba(255, 200, 10, 10));
    const std::string thumbPath = path + ".thumb.jpg";
    ASSERT_TRUE(sx::WriteJPEG(&small, thumbPath, 0.5f));
    const std::string thumb = sx::ReadFile(thumbPath).value_or("");
    sx::RemoveItem(thumbPath);

    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = std::string(kCameraMake);
    exif["Exif.Image.Model"] = std::string("TC-1");
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Photo.DateTimeOriginal"] = std::string(kCameraTaken);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(4000);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(3000);
    exif["Exif.GPSInfo.GPSVersionID"] = std::string("2 2 0 0");
    exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
    Exiv2::URationalValue latitude;
    latitude.read("48/1 51/1 2400/100");
    exif["Exif.GPSInfo.GPSLatitude"] = latitude;
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.data()),
                                            long(thumb.size()));

    Exiv2::XmpData xmp;
    xmp["Xmp.dc.title"] = std::string(kCameraTitle);
    xmp["Xmp.tiff.Orientation"] = std::string("6");
    xmp["Xmp.exif.PixelXDimension"] = std::string("4000");

    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = std::string(kCameraCaption);
    iptc["Iptc.Application2.Keywords"] = std::string("harbour");

    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    image->setExifData(exif);
    image->setXmpData(xmp);
    image->setIptcData(iptc);
    image->writeMetadata();
}

// The bytes of a JPEG with one more segment (marker 0xE1 for APP1...)
// right after its start, e.g. a damaged EXIF block.
inline std::string TgWithJpegSegment(const std::string& jpeg, uint8_t marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    return jpeg.substr(0, 2) + std::string{'\xFF', char(marker), char(length >> 8), char(length & 0xFF)} +
           payload + jpeg.substr(2);
}

// What exiv2 reads from a file.
struct TgFileMetadata {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    std::string icc; // the colour profile's bytes
};

inline TgFileMetadata TgReadFileMetadata(const std::string& path) {
    TgFileMetadata out;
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    out.exif = image->exifData();
    out.xmp = image->xmpData();
    out.iptc = image->iptcData();
    if (image->iccProfileDefined())
        out.icc.assign(reinterpret_cast<const char*>(image->iccProfile()->pData_), size_t(image->iccProfile()->size_));
    return out;
}

// The value of key as text; "" when absent.
template <class Data, class Key> std::string TgMetadataText(const Data& data, const char* key) {
    const auto at = data.findKey(Key(key));
    return at == data.end() ? std::string() : at->toString();
}
inline std::string TgExifText(const TgFileMetadata& m, const char* key) {
    return TgMetadataText<Exiv2::ExifData, Exiv2::ExifKey>(m.exif, key);
}
inline std::string TgXmpText(const TgFileMetadata& m, const char* key) {
    return TgMetadataText<Exiv2::XmpData, Exiv2::XmpKey>(m.xmp, key);
}
inline std::string TgIptcText(const TgFileMetadata& m, const char* key) {
    return TgMetadataText<Exiv2::IptcData, Exiv2::IptcKey>(m.iptc, key);
}

// The camera photograph's information, made to describe a written picture
// of width x height: carried, upright, resized, without the thumbnail.
inline ::testing::AssertionResult TgCarriesCameraMetadata(const std::string& path, int width, int height) {
    const TgFileMetadata m = TgReadFileMetadata(path);
    const std::pair<std::string, std::string> expected[] = {
        {TgExifText(m, "Exif.Image.Make"), kCameraMake},
        {TgExifText(m, "Exif.Photo.DateTimeOriginal"), kCameraTaken},
        {TgExifText(m, "Exif.GPSInfo.GPSLatitudeRef"), "N"},
        {TgExifText(m, "Exif.GPSInfo.GPSLatitude"), "48/1 51/1 2400/100"},
        {TgExifText(m, "Exif.Image.Orientation"), "1"},
        {TgExifText(m, "Exif.Photo.PixelXDimension"), std::to_string(width)},
        {TgExifText(m, "Exif.Photo.PixelYDimension"), std::to_string(height)},
        {TgXmpText(m, "Xmp.dc.title"), kCameraTitle},
        {TgXmpText(m, "Xmp.tiff.Orientation"), "1"},
        {TgXmpText(m, "Xmp.exif.PixelXDimension"), std::to_string(width)},
        {TgIptcText(m, "Iptc.Application2.Caption"), kCameraCaption},
        {TgIptcText(m, "Iptc.Application2.Keywords"), "harbour"},
    };
    for (const auto& [got, want] : expected)
        if (got != want)
            return ::testing::AssertionFailure() << path << ": \"" << got << "\" where \"" << want << "\" belongs";
    for (const Exiv2::Exifdatum& datum : m.exif)
        if (datum.groupName() == "Thumbnail")
            return ::testing::AssertionFailure() << path << ": the thumbnail's " << datum.key() << " is still there";
    return ::testing::AssertionSuccess();
}

// No EXIF, XMP or IPTC at all (a TIFF's own image tags aside).
inline ::testing::AssertionResult TgCarriesNoMetadata(const std::string& path) {
    const TgFileMetadata m = TgReadFileMetadata(path);
    for (const Exiv2::Exifdatum& datum : m.exif)
        if (datum.groupName() != "Image" || datum.tagName() == "Make" || datum.tagName() == "Model")
            return ::testing::AssertionFailure() << path << " has " << datum.key();
    if (!m.xmp.empty() || !m.iptc.empty())
        return ::testing::AssertionFailure() << path << " has XMP or IPTC";
    return ::testing::AssertionSuccess();
}
