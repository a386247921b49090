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
    *this = std::move(image);
}

Texture& Texture::operator=(std::unique_ptr<ImageRgbaBytes> image) {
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
    if (image_)
        generation_ = newGeneration();
    return image_.get();
}

} // namespace sx
