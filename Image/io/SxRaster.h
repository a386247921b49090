// Internal to the codecs: the decoded picture before colour conversion and
// orientation. Each format decoder fills an SxRaster in the layout closest to
// what its library delivers; SxRasterFinish turns it into the final buffer.
#pragma once

#include "SxImage.h"
#include "SxImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class SxRasterModel {
    Grey, // 1 byte, or 2 with alpha (grey, alpha)
    RGB,  // 3 bytes, or 4 with alpha (red, green, blue, alpha)
    CMYK, // 4 bytes, ink amounts (inverted when cmykInverted)
    ARGB, // 4 bytes in SxRgbaBytes order, held in `image` directly
};

struct SxRaster {
    int width = 0;
    int height = 0;
    SxRasterModel model = SxRasterModel::RGB;
    int channels = 0;
    bool hasAlpha = false;
    // Colours are already multiplied by alpha.
    bool premultiplied = false;
    // Adobe CMYK: 0 means full ink.
    bool cmykInverted = false;
    // Samples for Grey, RGB and CMYK; `image` for ARGB.
    std::unique_ptr<uint8_t[]> samples;
    std::unique_ptr<SxImageRgbaBytes> image;

    std::string icc;
    int orientation = 1;
    bool fileHasAlpha = false;
    std::string reason;

    size_t rowBytes() const { return size_t(width) * size_t(channels); }
    uint8_t* row(int y) {
        return model == SxRasterModel::ARGB ? reinterpret_cast<uint8_t*>(SxImageRow(image.get(), y))
                                            : samples.get() + size_t(y) * rowBytes();
    }
};

// Checks a declared size against the pixel limit and the buffer's int sizes;
// on refusal sets out.reason and returns false. Call before allocating.
bool SxRasterCheckSize(uint64_t width, uint64_t height, SxRaster& out);

// Allocates the raster's pixels after SxRasterCheckSize; ARGB allocates
// `image`. Throws std::bad_alloc like any allocation.
void SxRasterAllocate(SxRaster& out, int width, int height, SxRasterModel model, bool hasAlpha);

// Colour conversion to sRGB, premultiplication and orientation; consumes the raster.
SxImageRgbaBytes* SxRasterFinish(SxRaster& raster, SxDecodeInfo* info);

// The EXIF orientation (1..8) in an EXIF block, with or without its "Exif\0\0"
// header; 1 when there is none or it is out of range.
int SxExifOrientation(const uint8_t* data, size_t size);

// A copy of src turned as EXIF orientation `orientation` (1..8) says.
SxImageRgbaBytes* SxImageApplyOrientation(const SxImageRgbaBytes* src, int orientation);

// The format decoders. Each returns false with raster.reason set on refusal.
bool SxDecodeJpeg(const uint8_t* data, size_t size, SxRaster& raster);
bool SxDecodePng(const uint8_t* data, size_t size, SxRaster& raster);
bool SxDecodeTiff(const uint8_t* data, size_t size, SxRaster& raster);
bool SxDecodeWebp(const uint8_t* data, size_t size, SxRaster& raster);
bool SxDecodeHeif(const uint8_t* data, size_t size, SxRaster& raster);
// PSD, GIF and BMP.
bool SxDecodeStb(const uint8_t* data, size_t size, SxRaster& raster);
