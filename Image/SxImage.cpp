// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxImage.h"

#include "SxParallel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sx {

namespace {

// A full-size picture is touched a 4 KiB page at a time: a 24 MP render
// took some 77,000 page faults, a fifth of its time. Large blocks ask for
// 2 MiB pages where the kernel offers them on request (transparent huge
// pages in "madvise" mode, the usual setting); the block is still fresh
// and untouched here, so the advice applies from its first write. Only the
// whole 2 MiB stretches inside the block are advised: the edges may share
// pages with other allocations.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugePageAdviceMinBytes = size_t(4) << 20;

} // namespace

void AdviseHugePages(void* block, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < kHugePageAdviceMinBytes)
        return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t end = (start + bytes) & ~uintptr_t(kHugePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE); // advice only: errors change nothing
#else
    (void)block;
    (void)bytes;
#endif
}

namespace {

// Grey maps are zeroed lazily too (fresh pages are zero): a full-size map
// is mostly overwritten right away, and a memset would touch it twice.
uint8_t* AllocGreyBytes(size_t count) {
    void* block = std::calloc(count ? count : 1, 1);
    if (!block)
        throw std::bad_alloc();
    AdviseHugePages(block, count);
    return static_cast<uint8_t*>(block);
}

// Large copies in row bands, so that two cores share the page faults and
// the memory traffic.
void CopyRows(uint8_t* dst, const uint8_t* src, int rows, size_t rowBytes) {
    ParallelRows(rows, rowBytes / 4, [&](int first, int end) {
        std::memcpy(dst + size_t(first) * rowBytes, src + size_t(first) * rowBytes,
                    size_t(end - first) * rowBytes);
    });
}

} // namespace

RgbaBytes* AllocPixels(size_t count) {
    // calloc checks count * 4 for overflow itself; never ask for 0 bytes so
    // that an empty buffer still has a distinct, freeable block.
    void* block = std::calloc(count ? count : 1, sizeof(RgbaBytes));
    if (!block)
        throw std::bad_alloc();
    AdviseHugePages(block, count * sizeof(RgbaBytes));
    return static_cast<RgbaBytes*>(block);
}

void FreePixels(RgbaBytes* block) {
    std::free(block);
}

ImageRgbaBytes::ImageRgbaBytes() : pixels(AllocPixels(0)), ownsPixels(true) {}

ImageRgbaBytes::ImageRgbaBytes(int w, int h)
    : pixels(AllocPixels(size_t(w) * size_t(h))), width(w), height(h), ownsPixels(true) {}

ImageRgbaBytes::ImageRgbaBytes(int w, int h, RgbaBytes* adoptedBlock)
    : pixels(adoptedBlock), width(w), height(h), ownsPixels(true) {}

ImageRgbaBytes::ImageRgbaBytes(int w, int h, RgbaBytes* rows, BorrowedRows)
    : pixels(rows), width(w), height(h), ownsPixels(false) {}

ImageRgbaBytes::ImageRgbaBytes(const ImageRgbaBytes& src)
    : pixels(AllocPixels(src.pixelCount())), width(src.width), height(src.height) {
    ImageCopyPixels(this, &src);
    ownsPixels = true;
}

ImageRgbaBytes::~ImageRgbaBytes() {
    if (ownsPixels)
        FreePixels(pixels);
    pixels = nullptr;
}

ImageGreyBytes::ImageGreyBytes(int w, int h)
    : data(AllocGreyBytes(size_t(w) * size_t(h))), width(w), height(h) {}

ImageGreyBytes::ImageGreyBytes(int w, int h, uint8_t* rows, BorrowedRows)
    : data(rows), width(w), height(h), ownsData(false) {}

ImageGreyBytes::ImageGreyBytes(const ImageGreyBytes& src)
    : data(AllocGreyBytes(src.byteCount())), width(src.width), height(src.height) {
    GreyCopyPixels(this, &src);
}

ImageGreyBytes::~ImageGreyBytes() {
    if (ownsData)
        std::free(data);
    data = nullptr;
}

ImageRgbaBytes* ImageDuplicate(const ImageRgbaBytes* src) {
    return new ImageRgbaBytes(*src);
}

ImageGreyBytes* GreyDuplicate(const ImageGreyBytes* src) {
    return new ImageGreyBytes(*src);
}

void ImageFill(ImageRgbaBytes* img, RgbaBytes value) {
    ParallelRows(img->height, size_t(img->width), [&](int first, int end) {
        const int width = img->width; // a local: the stores cannot change it
        for (int y = first; y < end; ++y) {
            RgbaBytes* row = ImageRow(img, y);
            for (int x = 0; x < width; ++x)
                row[x] = value;
        }
    });
}

void ImageCopyPixels(ImageRgbaBytes* dst, const ImageRgbaBytes* src) {
    if (dst == src)
        return;
    if (dst->width == src->width && dst->height == src->height) {
        if (dst->pixelCount())
            CopyRows(reinterpret_cast<uint8_t*>(dst->pixels), reinterpret_cast<const uint8_t*>(src->pixels),
                     dst->height, size_t(dst->width) * sizeof(RgbaBytes));
        return;
    }
    const int w = MinInt(dst->width, src->width);
    const int h = MinInt(dst->height, src->height);
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(ImageRow(dst, y), ImageRow(src, y), size_t(w) * sizeof(RgbaBytes));
}

void GreyCopyPixels(ImageGreyBytes* dst, const ImageGreyBytes* src) {
    if (dst == src)
        return;
    if (dst->width == src->width && dst->height == src->height) {
        if (dst->byteCount())
            CopyRows(dst->data, src->data, dst->height, size_t(dst->width));
        return;
    }
    const int w = MinInt(dst->width, src->width);
    const int h = MinInt(dst->height, src->height);
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(GreyRow(dst, y), GreyRow(src, y), size_t(w));
}

} // namespace sx
