// The image buffer and the grey map every imaging operation works on.
//
// Contract shared by the whole imaging library:
// - SxRgbaBytes is one pixel: alpha, red, green, blue, one byte each, in this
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

struct SxRgbaBytes {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
static_assert(sizeof(SxRgbaBytes) == 4, "a pixel is one 32-bit word");

inline uint32_t SxRgbaWord(SxRgbaBytes px) {
    uint32_t w;
    std::memcpy(&w, &px, 4);
    return w;
}

inline SxRgbaBytes SxRgbaFromWord(uint32_t w) {
    SxRgbaBytes px;
    std::memcpy(&px, &w, 4);
    return px;
}

inline SxRgbaBytes SxRgba(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
    return SxRgbaBytes{alpha, red, green, blue};
}

inline bool operator==(SxRgbaBytes a, SxRgbaBytes b) { return SxRgbaWord(a) == SxRgbaWord(b); }
inline bool operator!=(SxRgbaBytes a, SxRgbaBytes b) { return !(a == b); }

// Pixel blocks are zero-filled by the allocator itself (calloc): the kernel
// hands out zero pages lazily, which keeps a fresh 24 MP buffer cheap.
// Blocks from SxAllocPixels are released with SxFreePixels, and only those may
// be adopted by a buffer.
SxRgbaBytes* SxAllocPixels(size_t count);
void SxFreePixels(SxRgbaBytes* block);

// Tag for a buffer or map laid over rows someone else owns (a band of a
// larger picture): it reads and writes them and never frees them.
struct SxBorrowedRows {};

class SxImageRgbaBytes {
public:
    SxRgbaBytes* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsPixels = false;

    // An empty 0 x 0 buffer: the "did not decode" answer of the loaders.
    SxImageRgbaBytes();
    // width x height pixels, every byte 0 (transparent black).
    SxImageRgbaBytes(int width, int height);
    // Adopts a block allocated with SxAllocPixels of width*height pixels.
    SxImageRgbaBytes(int width, int height, SxRgbaBytes* adoptedBlock);
    // width x height pixels starting at rows, not owned.
    SxImageRgbaBytes(int width, int height, SxRgbaBytes* rows, SxBorrowedRows);
    // Always a deep copy.
    SxImageRgbaBytes(const SxImageRgbaBytes& src);
    SxImageRgbaBytes& operator=(const SxImageRgbaBytes&) = delete;
    virtual ~SxImageRgbaBytes();

    size_t pixelCount() const { return size_t(width) * size_t(height); }
};

struct SxImageGreyBytes {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsData = true;

    SxImageGreyBytes(int width, int height);
    // width x height bytes starting at rows, not owned.
    SxImageGreyBytes(int width, int height, uint8_t* rows, SxBorrowedRows);
    SxImageGreyBytes(const SxImageGreyBytes& src);
    SxImageGreyBytes& operator=(const SxImageGreyBytes&) = delete;
    ~SxImageGreyBytes();

    size_t byteCount() const { return size_t(width) * size_t(height); }
};

inline int SxMaxInt(int a, int b) { return b < a ? a : b; }
inline int SxMinInt(int a, int b) { return a < b ? a : b; }
// With a NaN as b these return b: the comparisons are false.
inline float SxMinFloat(float a, float b) { return a < b ? a : b; }
inline float SxMaxFloat(float a, float b) { return a > b ? a : b; }

SxImageRgbaBytes* SxImageDuplicate(const SxImageRgbaBytes* src);
SxImageGreyBytes* SxGreyDuplicate(const SxImageGreyBytes* src);

// Pixel (x, y), or all four bytes 0 outside the image.
inline SxRgbaBytes SxImageGetPixel(const SxImageRgbaBytes* img, int x, int y) {
    if (unsigned(x) < unsigned(img->width) && unsigned(y) < unsigned(img->height))
        return img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
    return SxRgbaBytes{0, 0, 0, 0};
}

// Copies pixel (x, y) into *out; outside the image *out is left as it was.
inline void SxImageReadPixel(const SxImageRgbaBytes* img, SxRgbaBytes* out, int x, int y) {
    if (unsigned(x) < unsigned(img->width) && unsigned(y) < unsigned(img->height))
        *out = img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
}

// Unchecked: the caller guarantees 0 <= x < width and 0 <= y < height.
inline void SxImageSetPixel(SxImageRgbaBytes* img, SxRgbaBytes value, int x, int y) {
    img->pixels[size_t(y) * size_t(img->width) + size_t(x)] = value;
}

// Unchecked address of pixel (0, y).
inline SxRgbaBytes* SxImageRow(SxImageRgbaBytes* img, int y) {
    return img->pixels + size_t(y) * size_t(img->width);
}
inline const SxRgbaBytes* SxImageRow(const SxImageRgbaBytes* img, int y) {
    return img->pixels + size_t(y) * size_t(img->width);
}

inline uint8_t* SxGreyRow(SxImageGreyBytes* map, int y) {
    return map->data + size_t(y) * size_t(map->width);
}
inline const uint8_t* SxGreyRow(const SxImageGreyBytes* map, int y) {
    return map->data + size_t(y) * size_t(map->width);
}

void SxImageFill(SxImageRgbaBytes* img, SxRgbaBytes value);

// Equal sizes: one block copy. Otherwise the overlap of the two top-left
// corners is copied and the rest of dst keeps its values.
void SxImageCopyPixels(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src);
void SxGreyCopyPixels(SxImageGreyBytes* dst, const SxImageGreyBytes* src);
