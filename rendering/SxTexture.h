// SPDX-License-Identifier: GPL-3.0-or-later
// A texture image an effect holds (its paper background or its border),
// with a generation number that identifies its content: every replacement
// of the image, and every access that may change its pixels, takes a new
// number from a process-wide counter, so two different contents never share
// one - not even when a new image lands at a freed image's address. Caches
// of what is made from a texture (SxAgedPhotoCache.h) key it by this number.
//
// Generation 0 is never taken: it stands for "no known identity" (a texture
// handed to a render by plain pointer), which a cache does not keep.
//
// Read access is const; edit() is the only way to the pixels for writing.
// The image may be shared, read-only, with other textures and with the
// loader's cache of decoded files, so a texture costs no copy; edit() takes
// a copy of its own first when the image is shared. Like the image it
// holds, a texture is used from one thread at a time, but renders on other
// threads may read it while nobody replaces or edits it.
#pragma once

#include "SxImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sx {

class Texture {
  public:
    Texture() = default;
    Texture(std::unique_ptr<ImageRgbaBytes> image); // implicit: a loader's result as is
    Texture(std::shared_ptr<const ImageRgbaBytes> image);
    Texture(std::nullptr_t) {}
    Texture(Texture&&) = default;
    Texture& operator=(Texture&&) = default;

    // Replaces the image (null: none), with a new generation.
    Texture& operator=(std::unique_ptr<ImageRgbaBytes> image);
    Texture& operator=(std::shared_ptr<const ImageRgbaBytes> image);
    Texture& operator=(std::nullptr_t);
    void reset() { *this = nullptr; }

    const ImageRgbaBytes* get() const { return image_.get(); }
    const ImageRgbaBytes* operator->() const { return image_.get(); }
    const ImageRgbaBytes& operator*() const { return *image_; }
    explicit operator bool() const { return image_ != nullptr; }
    friend bool operator==(const Texture& t, std::nullptr_t) { return !t.image_; }

    // The pixels for writing in place (copied first when shared); the
    // content gets a new generation. Null without an image.
    ImageRgbaBytes* edit();

    // 0 without an image.
    uint64_t generation() const { return generation_; }

  private:
    std::shared_ptr<const ImageRgbaBytes> image_;
    uint64_t generation_ = 0;
};

} // namespace sx
