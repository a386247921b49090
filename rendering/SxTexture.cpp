// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxTexture.h"

#include <atomic>

namespace sx {

namespace {

// Process-wide so that a number names one content whichever texture holds
// it; only replacing or editing a texture moves it, never a render.
std::atomic<uint64_t> gLastGeneration{0};

uint64_t newGeneration() {
    return gLastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

Texture::Texture(std::unique_ptr<ImageRgbaBytes> image) {
    *this = std::shared_ptr<const ImageRgbaBytes>(std::move(image));
}

Texture::Texture(std::shared_ptr<const ImageRgbaBytes> image) {
    *this = std::move(image);
}

Texture& Texture::operator=(std::unique_ptr<ImageRgbaBytes> image) {
    return *this = std::shared_ptr<const ImageRgbaBytes>(std::move(image));
}

Texture& Texture::operator=(std::shared_ptr<const ImageRgbaBytes> image) {
    image_ = std::move(image);
    generation_ = image_ ? newGeneration() : 0;
    return *this;
}

Texture& Texture::operator=(std::nullptr_t) {
    image_.reset();
    generation_ = 0;
    return *this;
}

ImageRgbaBytes* Texture::edit() {
    if (!image_)
        return nullptr;
    generation_ = newGeneration();
    if (image_.use_count() > 1)
        image_ = std::make_shared<const ImageRgbaBytes>(*image_);
    // Held by this texture alone, and made as a writable image (by a loader
    // or the copy above): writing through it is sound.
    return const_cast<ImageRgbaBytes*>(image_.get());
}

} // namespace sx
