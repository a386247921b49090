// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxImageDecode.h"

#include "SxFiles.h"
#include "SxMetadata.h"
#include "SxRaster.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace sx {

namespace {

// Turns an image file's bytes into an ImageRgbaBytes: the leading bytes pick a Format, that
// format's decoder fills a Raster, and RasterFinish makes the picture from it. A failure travels
// as text, mostly in Raster::reason, and ends in refuse, which hands back an empty image instead
// of a picture. Two pixel limits, one for the whole process and one for the current thread's call,
// meet in RasterCheckSize. DeclaredImageSize takes a path of its own, without a Raster, and
// answers for JPEG and PNG alone.
std::atomic<uint64_t> pixelLimit{DefaultDecodePixelLimit};
// Being thread-local, it reads 0 on any other thread, so it counts only where RasterCheckSize runs
// on the thread that made the call.
thread_local uint64_t callPixelLimit = 0; // DecodeImageFileWithin's, 0 when none

enum class Format { Unknown, Jpeg, Png, Tiff, Psd, Gif, Bmp, Webp, Heif, Avif };

// The length is passed in because the TIFF signatures hold a zero byte, where strlen would stop
// short.
bool startsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

// ISO base media files name their kind by the brands in the leading "ftyp" box.
Format sniffIsoBrand(const uint8_t* data, size_t size) {
    if (size < 16 || std::memcmp(data + 4, "ftyp", 4) != 0)
        return Format::Unknown;
    // The box size is big-endian and counts its own 8-byte header. Sizes under 16, among them the
    // special values 0 and 1, or past the data are replaced by at most 256 bytes, so the scan
    // stays inside the buffer.
    uint32_t boxSize = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
    if (boxSize < 16 || boxSize > size)
        boxSize = uint32_t(size < 256 ? size : 256);
    auto brandAt = [&](size_t at) { return std::string(reinterpret_cast<const char*>(data + at), 4); };
    bool heif = false;
    // The major brand is at 8 and the compatible brands start at 16: a 24-byte box is read at 8,
    // 16 and 20.
    for (size_t at = 8; at + 4 <= boxSize; at += 4) {
        if (at == 12)
            continue; // minor version, not a brand
        const std::string brand = brandAt(at);
        // AVIF wins at once while HEIF is only remembered, because an AVIF file may also list the
        // general brand mif1, even ahead of its own.
        if (brand == "avif" || brand == "avis")
            return Format::Avif;
        if (brand == "heic" || brand == "heix" || brand == "hevc" || brand == "hevx" || brand == "heim" ||
            brand == "heis" || brand == "mif1" || brand == "msf1")
            heif = true;
    }
    return heif ? Format::Heif : Format::Unknown;
}

Format sniff(const uint8_t* data, size_t size) {
    if (startsWith(data, size, "\xFF\xD8\xFF", 3))
        return Format::Jpeg;
    if (startsWith(data, size, "\x89PNG\r\n\x1A\n", 8))
        return Format::Png;
    // Both byte orders, each as classic TIFF (*) and BigTIFF (+).
    if (startsWith(data, size, "II*\0", 4) || startsWith(data, size, "MM\0*", 4) ||
        startsWith(data, size, "II+\0", 4) || startsWith(data, size, "MM\0+", 4))
        return Format::Tiff;
    if (startsWith(data, size, "8BPS", 4))
        return Format::Psd;
    if (startsWith(data, size, "GIF87a", 6) || startsWith(data, size, "GIF89a", 6))
        return Format::Gif;
    // Two letters are weak evidence, so the 14 bytes of a BMP file header must be there too.
    if (startsWith(data, size, "BM", 2) && size >= 14)
        return Format::Bmp;
    // RIFF is a general container; its kind follows the four length bytes, at offset 8.
    if (size >= 12 && startsWith(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Format::Webp;
    return sniffIsoBrand(data, size);
}

const char* formatName(Format f) {
    switch (f) {
    case Format::Jpeg:
        return "JPEG";
    case Format::Png:
        return "PNG";
    case Format::Tiff:
        return "TIFF";
    case Format::Psd:
        return "PSD";
    case Format::Gif:
        return "GIF";
    case Format::Bmp:
        return "BMP";
    case Format::Webp:
        return "WebP";
    case Format::Heif:
        return "HEIF";
    case Format::Avif:
        return "AVIF";
    case Format::Unknown:
        break;
    }
    return "";
}

bool decodeFormat(Format f, const uint8_t* data, size_t size, Raster& raster) {
    switch (f) {
    case Format::Jpeg:
        return DecodeJpeg(data, size, raster);
    case Format::Png:
        return DecodePng(data, size, raster);
    case Format::Tiff:
        return DecodeTiff(data, size, raster);
    case Format::Psd:
    case Format::Gif:
    case Format::Bmp:
        return DecodeStb(data, size, raster);
    case Format::Webp:
        return DecodeWebp(data, size, raster);
    case Format::Heif:
    case Format::Avif:
        return DecodeHeif(data, size, raster);
    case Format::Unknown:
        break;
    }
    raster.reason = "not a supported image format";
    return false;
}

// Leaves info->format alone, so a file that was recognised but could not be decoded still reports
// its format. The caller owns the returned image.
ImageRgbaBytes* refuse(DecodeInfo* info, const std::string& reason) {
    if (info) {
        info->reason = reason;
        info->width = info->height = 0;
    }
    try {
        return new ImageRgbaBytes();
    } catch (const std::bad_alloc&) {
        return nullptr; // out of memory for even an empty buffer; nothing sensible is left
    }
}

} // namespace

// Applies from the next size check on any thread. Zero refuses every image here, whereas a zero
// callPixelLimit means no extra limit.
void SetDecodePixelLimit(uint64_t pixels) {
    pixelLimit.store(pixels);
}
uint64_t DecodePixelLimit() {
    return pixelLimit.load();
}

bool RasterCheckSize(uint64_t width, uint64_t height, Raster& out) {
    if (width == 0 || height == 0) {
        out.reason = "image has no pixels";
        return false;
    }
    // The per-call limit can only tighten the process-wide one, never raise it.
    uint64_t limit = DecodePixelLimit();
    if (callPixelLimit > 0 && callPixelLimit < limit)
        limit = callPixelLimit;
    uint64_t pixels = 0;
    // The product is tested for overflow first: 2^32 x 2^32 would wrap to 0 and pass any limit.
    if (__builtin_mul_overflow(width, height, &pixels) || pixels > limit) {
        out.reason = "image is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels, larger than the " +
                     (limit >= 1'000'000 ? std::to_string(limit / 1'000'000) + " megapixel"
                                         : std::to_string(limit) + " pixel") +
                     " limit";
        return false;
    }
    // The buffer counts in int32 and addresses 4 * width * height bytes.
    uint64_t bytes = 0;
    if (width > uint64_t(INT32_MAX) || height > uint64_t(INT32_MAX) ||
        __builtin_mul_overflow(pixels, uint64_t(8), &bytes) || bytes > uint64_t(SIZE_MAX)) {
        out.reason = "image is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels, too large to hold in memory";
        return false;
    }
    return true;
}

// Checks no sizes itself, so RasterCheckSize has to pass first. The sample buffer starts
// uninitialised, and the decoder must fill all of it. ARGB needs no sample buffer, as its pixels
// go straight into an ImageRgbaBytes.
void RasterAllocate(Raster& out, int width, int height, RasterModel model, bool hasAlpha) {
    out.width = width;
    out.height = height;
    out.model = model;
    out.hasAlpha = hasAlpha;
    switch (model) {
    case RasterModel::Grey:
        out.channels = hasAlpha ? 2 : 1;
        break;
    case RasterModel::RGB:
        out.channels = hasAlpha ? 4 : 3;
        break;
    // hasAlpha does not change the count here: CMYK's four channels are all inks, and ARGB has a
    // place for alpha either way.
    case RasterModel::CMYK:
    case RasterModel::ARGB:
        out.channels = 4;
        break;
    }
    if (model == RasterModel::ARGB)
        out.image = std::make_unique<ImageRgbaBytes>(width, height);
    else
        out.samples.reset(new uint8_t[out.rowBytes() * size_t(height)]);
}

// Null data and unrecognised bytes both give an empty string. A name says only that the signature
// matched, not that the file decodes.
std::string ImageFormatOfBytes(const void* data, size_t size) {
    return data ? formatName(sniff(static_cast<const uint8_t*>(data), size)) : "";
}

ImageRgbaBytes* DecodeImageBytes(const void* data, size_t size, DecodeInfo* info, PhotoMetadata* metadata) {
    if (info)
        *info = DecodeInfo{};
    if (metadata)
        *metadata = PhotoMetadata{};
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size == 0)
        return refuse(info, "file is empty");
    const Format format = sniff(bytes, size);
    if (info)
        info->format = formatName(format);
    if (format == Format::Unknown)
        return refuse(info, "not a supported image format");
    // Declared outside the try so that the out-of-memory message can still quote its dimensions.
    Raster raster;
    try {
        if (!decodeFormat(format, bytes, size, raster))
            return refuse(info, raster.reason.empty() ? "file is corrupt" : raster.reason);
        ImageRgbaBytes* img = RasterFinish(raster, info);
        if (info) {
            info->width = img->width;
            info->height = img->height;
        }
        // Never a reason to refuse the picture: information that cannot be read is absent.
        if (metadata)
            *metadata = ReadPhotoMetadata(data, size);
        // The caller owns the image.
        return img;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one.
        return refuse(info, "not enough memory for an image of " + std::to_string(raster.width) + " x " +
                                std::to_string(raster.height) + " pixels");
    } catch (const std::exception&) {
        // A codec library's own C++ failure: the file is refused like any other.
        return refuse(info, "image cannot be decoded");
    }
}

ImageRgbaBytes* DecodeImageFile(const std::string& path, DecodeInfo* info, PhotoMetadata* metadata) {
    std::string why;
    std::optional<std::string> bytes;
    try {
        bytes = ReadFile(path, &why);
    } catch (const std::bad_alloc&) {
        why = "file is too large to read";
    }
    // DecodeImageBytes, which otherwise resets both outputs, is not reached on this path, so they
    // are cleared here.
    if (!bytes) {
        if (info)
            *info = DecodeInfo{};
        if (metadata)
            *metadata = PhotoMetadata{};
        return refuse(info, "cannot read " + PathLastComponent(path) + ": " + why);
    }
    return DecodeImageBytes(bytes->data(), bytes->size(), info, metadata);
}

// False may just mean a format not handled here, not a broken file. Use width and height only
// after true, since a failing call may already have written them.
bool DeclaredImageSize(const void* data, size_t size, int* width, int* height) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes)
        return false;
    switch (sniff(bytes, size)) {
    case Format::Jpeg: {
        int orientation = 1;
        if (!JpegDeclaredSize(bytes, size, width, height, &orientation))
            return false;
        // EXIF orientations 5 to 8 swap the sides: 6000 x 4000 with orientation 6 is shown as 4000
        // x 6000.
        if (orientation >= 5 && orientation <= 8) // a quarter turn
            std::swap(*width, *height);
        return *width > 0 && *height > 0;
    }
    case Format::Png: {
        // The IHDR chunk comes first: width and height, big-endian, at 16.
        if (size < 24)
            return false;
        const auto be32 = [&](size_t at) {
            return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                   uint32_t(bytes[at + 3]);
        };
        const uint32_t w = be32(16), h = be32(20);
        // 0x7fffffff is the largest side PNG allows and also the largest that fits the int
        // outputs.
        if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff)
            return false;
        *width = int(w);
        *height = int(h);
        // An eXIf chunk may turn it, and may come after the pixels: the
        // chunks are walked by their lengths, their data unread.
        for (size_t at = 8; at + 12 <= size;) {
            const uint32_t length = be32(at);
            // The loop condition guarantees 12 bytes from at, so the subtraction cannot wrap. A
            // chunk running past the data ends the walk, and the size already read stands
            // unturned.
            if (length > size - at - 12)
                break;
            if (std::memcmp(bytes + at + 4, "eXIf", 4) == 0) {
                const int orientation = ExifOrientation(bytes + at + 8, length);
                if (orientation >= 5 && orientation <= 8)
                    std::swap(*width, *height);
                break;
            }
            if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
                break;
            // The 12 bytes are length, type and CRC: IHDR at 8 with 13 data bytes leads to the
            // next chunk at 33.
            at += 12 + size_t(length);
        }
        return true;
    }
    default:
        return false;
    }
}

ImageRgbaBytes* DecodeImageFileWithin(const std::string& path, uint64_t maxPixels, DecodeInfo* info) {
    // Saves the limit before it is replaced and restores it on every way out, exceptions included,
    // so nested calls keep their own. It must be declared before the assignment below.
    struct Scope {
        uint64_t previous = callPixelLimit;
        ~Scope() { callPixelLimit = previous; }
    } scope;
    callPixelLimit = maxPixels;
    return DecodeImageFile(path, info);
}

} // namespace sx
