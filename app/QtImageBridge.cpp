// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtImageBridge.h"

#include "PlatformFolders.h"
#include "SxFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <map>
#include <optional>

namespace {

// Converts pixel buffers to QImages and back by copying the four channels of each pixel, and loads
// display images from files. Loading goes through one process-wide map of named images, which
// registration also writes to. A hit returns at once; a miss tries the resource folder and stores
// what it decodes. A failed lookup is not stored, so the next call searches the disk again. The
// map is built on first use and has no lock.
std::map<std::string, QImage>& namedImages() {
    static std::map<std::string, QImage> images;
    return images;
}

// Through sx::ReadFile: only a regular file is read, so a FIFO or a device
// in the resource folder cannot hang the window before it paints.
QImage readImageFile(const std::string& path) {
    const std::optional<std::string> bytes = sx::ReadFile(path);
    if (!bytes)
        return QImage();
    // fromRawData does not copy, so `bytes` must outlive the array, the buffer and the reader
    // built on it.
    QByteArray data = QByteArray::fromRawData(bytes->data(), qsizetype(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    image.detach(); // the bytes go with this function
    return image;
}

// A name without a folder part: what the platform can know an image by.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

QImage findNamedImage(const std::string& name) {
    auto& images = namedImages();
    if (auto it = images.find(name); it != images.end())
        return it->second;
    if (!isPlainName(name))
        return QImage();
    const std::string base = sx::PathJoin(TgResourceFolder(), name);
    QImage image = readImageFile(base);
    // Extensions are tried only for a name without one: "paper" tries paper, paper.png, paper.jpg
    // and paper.tiff, and the first that decodes is kept under "paper".
    if (image.isNull() && sx::PathExtension(name).empty()) {
        for (const char* ext : {".png", ".jpg", ".tiff"}) {
            image = readImageFile(base + ext);
            if (!image.isNull())
                break;
        }
    }
    if (!image.isNull())
        images[name] = image;
    return image;
}

} // namespace

QImage TgQImageFromBuffer(const sx::ImageRgbaBytes* img) {
    if (!img || !img->pixels || img->width <= 0 || img->height <= 0)
        return QImage();
    QImage out(img->width, img->height, QImage::Format_ARGB32);
    // QImage is null when its pixels could not be allocated; scanLine must not be used then.
    if (out.isNull())
        return out;
    for (int y = 0; y < img->height; ++y) {
        const sx::RgbaBytes* src = sx::ImageRow(img, y);
        // QImage rows are 32-bit aligned, so a word pointer is safe.
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Channels are read by field, not by copying memory, because the word's byte order depends
        // on the machine: alpha 255, red 16, green 32, blue 48 become 0xFF102030.
        for (int x = 0; x < img->width; ++x, ++src)
            dst[x] = qRgba(src->red, src->green, src->blue, src->alpha);
    }
    return out;
}

QImage TgDisplayImageFromBuffer(const sx::ImageRgbaBytes* img) {
    QImage image = TgQImageFromBuffer(img);
    image.setDevicePixelRatio(1.0);
    return image;
}

sx::ImageRgbaBytes* TgBufferFromQImage(const QImage& image) {
    if (image.isNull())
        return nullptr;
    // An image already in ARGB32 is only shared here, not copied; a premultiplied one gets its
    // straight colours back in the conversion.
    const QImage argb =
        image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    auto* out = new sx::ImageRgbaBytes(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        sx::RgbaBytes* dst = sx::ImageRow(out, y);
        for (int x = 0; x < argb.width(); ++x, ++dst) {
            const QRgb word = src[x];
            *dst = sx::Rgba(uint8_t(qAlpha(word)), uint8_t(qRed(word)), uint8_t(qGreen(word)),
                            uint8_t(qBlue(word)));
        }
    }
    return out;
}

QImage TgLoadDisplayImage(const std::string& nameOrPath) {
    if (nameOrPath.empty())
        return QImage();
    QImage image = findNamedImage(nameOrPath);
    if (!image.isNull())
        return image;
    // An existing absolute path is final: if it does not decode, the result is null and the
    // resource folder is not tried.
    if (nameOrPath.front() == '/' && sx::FileExists(nameOrPath))
        return readImageFile(nameOrPath);
    return readImageFile(TgResourceFolder() + "/" + nameOrPath);
}

// A registered image wins over a resource file of the same name, because the map is searched
// first. After removal, the next load can find the file again.
void TgRegisterNamedImage(const std::string& name, const QImage& image) {
    if (image.isNull())
        namedImages().erase(name);
    else
        namedImages()[name] = image;
}
