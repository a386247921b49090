// SPDX-License-Identifier: GPL-3.0-or-later
// The image buffer and the grey map every imaging operation works on.
//
// Contract shared by the whole imaging library:
// - RgbaBytes is one pixel: alpha, red, green, blue, one byte each, in this
//   memory order. Read as a native 32-bit word (little-endian only) it is
//   alpha + red*2^8 + green*2^16 + blue*2^24. Colours are straight, not
//   premultiplied.
// - Buffers and maps are row-major, top row first, with no padding between
//   rows: pixel (x, y) is element x + y*width.
// - Whoever holds the pointer to a buffer or map owns it and deletes it.
//   Pixel blocks belong to exactly one buffer; nothing is shared or counted.
// - Operations that may receive the same object as source and destination
//   work from a private copy of the source.
// - Allocation failure propagates as std::bad_alloc; nothing else is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sx {

struct RgbaBytes {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
static_assert(sizeof(RgbaBytes) == 4, "a pixel is one 32-bit word");

inline uint32_t RgbaWord(RgbaBytes px) {
    uint32_t w;
    std::memcpy(&w, &px, 4);
    return w;
}

inline RgbaBytes RgbaFromWord(uint32_t w) {
    RgbaBytes px;
    std::memcpy(&px, &w, 4);
    return px;
}

inline RgbaBytes Rgba(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
    return RgbaBytes{alpha, red, green, blue};
}

inline bool operator==(RgbaBytes a, RgbaBytes b) {
    return RgbaWord(a) == RgbaWord(b);
}
inline bool operator!=(RgbaBytes a, RgbaBytes b) {
    return !(a == b);
}

// Pixel blocks are zero-filled by the allocator itself (calloc): the kernel
// hands out zero pages lazily, which keeps a fresh 24 MP buffer cheap.
// Blocks from AllocPixels are released with FreePixels, and only those may
// be adopted by a buffer.
RgbaBytes* AllocPixels(size_t count);

// Asks for large pages behind a large fresh block (one not yet written), so
// that filling it takes a fault per 2 MiB rather than per 4 KiB. Advice
// only: nothing changes where the system does not take it. Small blocks
// are left alone.
void AdviseHugePages(void* block, size_t bytes);
void FreePixels(RgbaBytes* block);

// Tag for a buffer or map laid over rows someone else owns (a band of a
// larger picture): it reads and writes them and never frees them.
struct BorrowedRows {};

class ImageRgbaBytes {
  public:
    RgbaBytes* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsPixels = false;

    // An empty 0 x 0 buffer: the "did not decode" answer of the loaders.
    ImageRgbaBytes();
    // width x height pixels, every byte 0 (transparent black).
    ImageRgbaBytes(int width, int height);
    // Adopts a block allocated with AllocPixels of width*height pixels.
    ImageRgbaBytes(int width, int height, RgbaBytes* adoptedBlock);
    // width x height pixels starting at rows, not owned.
    ImageRgbaBytes(int width, int height, RgbaBytes* rows, BorrowedRows);
    // Always a deep copy.
    ImageRgbaBytes(const ImageRgbaBytes& src);
    ImageRgbaBytes& operator=(const ImageRgbaBytes&) = delete;
    virtual ~ImageRgbaBytes();

    size_t pixelCount() const { return size_t(width) * size_t(height); }
};

struct ImageGreyBytes {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsData = true;

    ImageGreyBytes(int width, int height);
    // width x height bytes starting at rows, not owned.
    ImageGreyBytes(int width, int height, uint8_t* rows, BorrowedRows);
    ImageGreyBytes(const ImageGreyBytes& src);
    ImageGreyBytes& operator=(const ImageGreyBytes&) = delete;
    ~ImageGreyBytes();

    size_t byteCount() const { return size_t(width) * size_t(height); }
};

inline int MaxInt(int a, int b) {
    return b < a ? a : b;
}
inline int MinInt(int a, int b) {
    return a < b ? a : b;
}
// With a NaN as b these return b: the comparisons are false.
inline float MinFloat(float a, float b) {
    return a < b ? a : b;
}
inline float MaxFloat(float a, float b) {
    return a > b ? a : b;
}

ImageRgbaBytes* ImageDuplicate(const ImageRgbaBytes* src);
ImageGreyBytes* GreyDuplicate(const ImageGreyBytes* src);

// Pixel (x, y), or all four bytes 0 outside the image.
inline RgbaBytes ImageGetPixel(const ImageRgbaBytes* img, int x, int y) {
    if (unsigned(x) < unsigned(img->width) && unsigned(y) < unsigned(img->height))
        return img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
    return RgbaBytes{0, 0, 0, 0};
}

// Copies pixel (x, y) into *out; outside the image *out is left as it was.
inline void ImageReadPixel(const ImageRgbaBytes* img, RgbaBytes* out, int x, int y) {
    if (unsigned(x) < unsigned(img->width) && unsigned(y) < unsigned(img->height))
        *out = img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
}

// Unchecked: the caller guarantees 0 <= x < width and 0 <= y < height.
inline void ImageSetPixel(ImageRgbaBytes* img, RgbaBytes value, int x, int y) {
    img->pixels[size_t(y) * size_t(img->width) + size_t(x)] = value;
}

// Unchecked address of pixel (0, y).
inline RgbaBytes* ImageRow(ImageRgbaBytes* img, int y) {
    return img->pixels + size_t(y) * size_t(img->width);
}
inline const RgbaBytes* ImageRow(const ImageRgbaBytes* img, int y) {
    return img->pixels + size_t(y) * size_t(img->width);
}

inline uint8_t* GreyRow(ImageGreyBytes* map, int y) {
    return map->data + size_t(y) * size_t(map->width);
}
inline const uint8_t* GreyRow(const ImageGreyBytes* map, int y) {
    return map->data + size_t(y) * size_t(map->width);
}

void ImageFill(ImageRgbaBytes* img, RgbaBytes value);

// Equal sizes: one block copy. Otherwise the overlap of the two top-left
// corners is copied and the rest of dst keeps its values.
void ImageCopyPixels(ImageRgbaBytes* dst, const ImageRgbaBytes* src);
void GreyCopyPixels(ImageGreyBytes* dst, const ImageGreyBytes* src);

} // namespace sx
