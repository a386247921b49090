#include "SxImage.h"

#include "SxParallel.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Grey maps are zeroed lazily too (fresh pages are zero): a full-size map
// is mostly overwritten right away, and a memset would touch it twice.
uint8_t* AllocGreyBytes(size_t count) {
    void* block = std::calloc(count ? count : 1, 1);
    if (!block)
        throw std::bad_alloc();
    return static_cast<uint8_t*>(block);
}

// Large copies in row bands, so that two cores share the page faults and
// the memory traffic.
void CopyRows(uint8_t* dst, const uint8_t* src, int rows, size_t rowBytes) {
    SxParallelRows(rows, rowBytes / 4, [&](int first, int end) {
        std::memcpy(dst + size_t(first) * rowBytes, src + size_t(first) * rowBytes,
                    size_t(end - first) * rowBytes);
    });
}

} // namespace

SxRgbaBytes* SxAllocPixels(size_t count) {
    // calloc checks count * 4 for overflow itself; never ask for 0 bytes so
    // that an empty buffer still has a distinct, freeable block.
    void* block = std::calloc(count ? count : 1, sizeof(SxRgbaBytes));
    if (!block)
        throw std::bad_alloc();
    return static_cast<SxRgbaBytes*>(block);
}

void SxFreePixels(SxRgbaBytes* block) {
    std::free(block);
}

SxImageRgbaBytes::SxImageRgbaBytes() : pixels(SxAllocPixels(0)), ownsPixels(true) {}

SxImageRgbaBytes::SxImageRgbaBytes(int w, int h)
    : pixels(SxAllocPixels(size_t(w) * size_t(h))), width(w), height(h), ownsPixels(true) {}

SxImageRgbaBytes::SxImageRgbaBytes(int w, int h, SxRgbaBytes* adoptedBlock)
    : pixels(adoptedBlock), width(w), height(h), ownsPixels(true) {}

SxImageRgbaBytes::SxImageRgbaBytes(int w, int h, SxRgbaBytes* rows, SxBorrowedRows)
    : pixels(rows), width(w), height(h), ownsPixels(false) {}

SxImageRgbaBytes::SxImageRgbaBytes(const SxImageRgbaBytes& src)
    : pixels(SxAllocPixels(src.pixelCount())), width(src.width), height(src.height) {
    SxImageCopyPixels(this, &src);
    ownsPixels = true;
}

SxImageRgbaBytes::~SxImageRgbaBytes() {
    if (ownsPixels)
        SxFreePixels(pixels);
    pixels = nullptr;
}

SxImageGreyBytes::SxImageGreyBytes(int w, int h)
    : data(AllocGreyBytes(size_t(w) * size_t(h))), width(w), height(h) {}

SxImageGreyBytes::SxImageGreyBytes(int w, int h, uint8_t* rows, SxBorrowedRows)
    : data(rows), width(w), height(h), ownsData(false) {}

SxImageGreyBytes::SxImageGreyBytes(const SxImageGreyBytes& src)
    : data(AllocGreyBytes(src.byteCount())), width(src.width), height(src.height) {
    SxGreyCopyPixels(this, &src);
}

SxImageGreyBytes::~SxImageGreyBytes() {
    if (ownsData)
        std::free(data);
    data = nullptr;
}

SxImageRgbaBytes* SxImageDuplicate(const SxImageRgbaBytes* src) {
    return new SxImageRgbaBytes(*src);
}

SxImageGreyBytes* SxGreyDuplicate(const SxImageGreyBytes* src) {
    return new SxImageGreyBytes(*src);
}

void SxImageFill(SxImageRgbaBytes* img, SxRgbaBytes value) {
    SxParallelRows(img->height, size_t(img->width), [&](int first, int end) {
        const int width = img->width; // a local: the stores cannot change it
        for (int y = first; y < end; ++y) {
            SxRgbaBytes* row = SxImageRow(img, y);
            for (int x = 0; x < width; ++x)
                row[x] = value;
        }
    });
}

void SxImageCopyPixels(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src) {
    if (dst == src)
        return;
    if (dst->width == src->width && dst->height == src->height) {
        if (dst->pixelCount())
            CopyRows(reinterpret_cast<uint8_t*>(dst->pixels), reinterpret_cast<const uint8_t*>(src->pixels),
                     dst->height, size_t(dst->width) * sizeof(SxRgbaBytes));
        return;
    }
    const int w = SxMinInt(dst->width, src->width);
    const int h = SxMinInt(dst->height, src->height);
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(SxImageRow(dst, y), SxImageRow(src, y), size_t(w) * sizeof(SxRgbaBytes));
}

void SxGreyCopyPixels(SxImageGreyBytes* dst, const SxImageGreyBytes* src) {
    if (dst == src)
        return;
    if (dst->width == src->width && dst->height == src->height) {
        if (dst->byteCount())
            CopyRows(dst->data, src->data, dst->height, size_t(dst->width));
        return;
    }
    const int w = SxMinInt(dst->width, src->width);
    const int h = SxMinInt(dst->height, src->height);
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(SxGreyRow(dst, y), SxGreyRow(src, y), size_t(w));
}
