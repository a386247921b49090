#include "SxImage.h"

#include <cstdlib>
#include <new>

SxRgbaBytes* SxAllocPixels(size_t count) {
    // calloc checks count * 4 for overflow itself; never ask for 0 bytes so
    // that an empty buffer still has a distinct, freeable block.
    void* block = std::calloc(count ? count : 1, sizeof(SxRgbaBytes));
    if (!block)
        throw std::bad_alloc();
    return static_cast<SxRgbaBytes*>(block);
}

void SxFreePixels(SxRgbaBytes* block) { std::free(block); }

SxImageRgbaBytes::SxImageRgbaBytes() : pixels(SxAllocPixels(0)), ownsPixels(true) {}

SxImageRgbaBytes::SxImageRgbaBytes(int w, int h)
    : pixels(SxAllocPixels(size_t(w) * size_t(h))), width(w), height(h), ownsPixels(true) {}

SxImageRgbaBytes::SxImageRgbaBytes(int w, int h, SxRgbaBytes* adoptedBlock)
    : pixels(adoptedBlock), width(w), height(h), ownsPixels(true) {}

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
    : data(new uint8_t[size_t(w) * size_t(h)]()), width(w), height(h) {}

SxImageGreyBytes::SxImageGreyBytes(const SxImageGreyBytes& src)
    : data(new uint8_t[src.byteCount()]()), width(src.width), height(src.height) {
    SxGreyCopyPixels(this, &src);
}

SxImageGreyBytes::~SxImageGreyBytes() {
    delete[] data;
    data = nullptr;
}

SxImageRgbaBytes* SxImageDuplicate(const SxImageRgbaBytes* src) { return new SxImageRgbaBytes(*src); }

SxImageGreyBytes* SxGreyDuplicate(const SxImageGreyBytes* src) { return new SxImageGreyBytes(*src); }

void SxImageFill(SxImageRgbaBytes* img, SxRgbaBytes value) {
    for (int y = 0; y < img->height; ++y) {
        SxRgbaBytes* row = SxImageRow(img, y);
        for (int x = 0; x < img->width; ++x)
            row[x] = value;
    }
}

void SxImageCopyPixels(SxImageRgbaBytes* dst, const SxImageRgbaBytes* src) {
    if (dst == src)
        return;
    if (dst->width == src->width && dst->height == src->height) {
        if (dst->pixelCount())
            std::memcpy(dst->pixels, src->pixels, dst->pixelCount() * sizeof(SxRgbaBytes));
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
            std::memcpy(dst->data, src->data, dst->byteCount());
        return;
    }
    const int w = SxMinInt(dst->width, src->width);
    const int h = SxMinInt(dst->height, src->height);
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(SxGreyRow(dst, y), SxGreyRow(src, y), size_t(w));
}
