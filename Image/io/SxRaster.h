// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to the codecs: the decoded picture before colour conversion and
// orientation. Each format decoder fills an Raster in the layout closest to
// what its library delivers; RasterFinish turns it into the final buffer.
#pragma once

#include "SxImage.h"
#include "SxImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sx {

enum class RasterModel {
    Grey, // 1 byte, or 2 with alpha (grey, alpha)
    RGB,  // 3 bytes, or 4 with alpha (red, green, blue, alpha)
    CMYK, // 4 bytes, ink amounts (inverted when cmykInverted)
    ARGB, // 4 bytes in RgbaBytes order, held in `image` directly
};

struct Raster {
    int width = 0;
    int height = 0;
    RasterModel model = RasterModel::RGB;
    int channels = 0;
    bool hasAlpha = false;
    // Colours are already multiplied by alpha.
    bool premultiplied = false;
    // Adobe CMYK: 0 means full ink.
    bool cmykInverted = false;
    // Samples for Grey, RGB and CMYK; `image` for ARGB.
    std::unique_ptr<uint8_t[]> samples;
    std::unique_ptr<ImageRgbaBytes> image;

    std::string icc;
    int orientation = 1;
    bool fileHasAlpha = false;
    std::string reason;

    size_t rowBytes() const { return size_t(width) * size_t(channels); }
    uint8_t* row(int y) {
        return model == RasterModel::ARGB ? reinterpret_cast<uint8_t*>(ImageRow(image.get(), y))
                                          : samples.get() + size_t(y) * rowBytes();
    }
};

// Checks a declared size against the pixel limit and the buffer's int sizes;
// on refusal sets out.reason and returns false. Call before allocating.
bool RasterCheckSize(uint64_t width, uint64_t height, Raster& out);

// Allocates the raster's pixels after RasterCheckSize; ARGB allocates
// `image`. Throws std::bad_alloc like any allocation.
void RasterAllocate(Raster& out, int width, int height, RasterModel model, bool hasAlpha);

// Colour conversion to sRGB, premultiplication and orientation; consumes the raster.
ImageRgbaBytes* RasterFinish(Raster& raster, DecodeInfo* info);

// The EXIF orientation (1..8) in an EXIF block, with or without its "Exif\0\0"
// header; 1 when there is none or it is out of range.
int ExifOrientation(const uint8_t* data, size_t size);

// A JPEG's declared width and height and its EXIF orientation, from its
// header alone. False when the header cannot be read.
bool JpegDeclaredSize(const uint8_t* data, size_t size, int* width, int* height, int* orientation);

// A copy of src turned as EXIF orientation `orientation` (1..8) says.
ImageRgbaBytes* ImageApplyOrientation(const ImageRgbaBytes* src, int orientation);

// The format decoders. Each returns false with raster.reason set on refusal.
bool DecodeJpeg(const uint8_t* data, size_t size, Raster& raster);
bool DecodePng(const uint8_t* data, size_t size, Raster& raster);
bool DecodeTiff(const uint8_t* data, size_t size, Raster& raster);
bool DecodeWebp(const uint8_t* data, size_t size, Raster& raster);
bool DecodeHeif(const uint8_t* data, size_t size, Raster& raster);
// PSD, GIF and BMP.
bool DecodeStb(const uint8_t* data, size_t size, Raster& raster);

} // namespace sx
