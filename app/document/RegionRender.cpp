// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionRender.h"

#include "SxResample.h"

#include <algorithm>
#include <cstring>
#include <new>

// Cuts r to the picture; a negative width or height counts as 0. With x -10, width 50 and a
// picture 100 wide, left is 0 and right is 40, so 40 columns remain. Nothing left gives an empty
// region, for which make returns null.
RegionRect TgClipRegion(RegionRect r, int width, int height) {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + std::max(r.width, 0), width);
    const int bottom = std::min(r.y + std::max(r.height, 0), height);
    if (right <= left || bottom <= top)
        return RegionRect{};
    return RegionRect{left, top, right - left, bottom - top};
}

std::shared_ptr<const sx::ImageRgbaBytes> RegionJobMaker::copyOf(const sx::ImageRgbaBytes* texture,
                                                                 uint64_t generation) {
    if (!texture)
        return nullptr;
    // Generation 0 is unknown content: copied every time.
    for (const Copy& copy : copies_)
        if (generation != 0 && copy.generation == generation)
            return copy.image;
    auto image = std::make_shared<const sx::ImageRgbaBytes>(*texture);
    if (generation != 0) {
        // nextSlot_ alternates between 0 and 1, so a new copy replaces the older one. Jobs share
        // the image through their own pointer, so one still in use outlives its slot, and clear as
        // well.
        copies_[nextSlot_] = Copy{generation, image};
        nextSlot_ = 1 - nextSlot_;
    }
    return image;
}

void RegionJobMaker::clear() {
    for (Copy& copy : copies_)
        copy = Copy{};
}

std::unique_ptr<RegionJob> RegionJobMaker::make(const sx::ImageRgbaBytes& photo,
                                                const sx::AgedPhotoLook& look, float docScale,
                                                RegionRect region, bool original, uint64_t serial) {
    region = TgClipRegion(region, photo.width, photo.height);
    if (region.empty())
        return nullptr;
    auto job = std::make_unique<RegionJob>();
    job->serial = serial;
    job->region = region;
    job->pictureWidth = photo.width;
    job->pictureHeight = photo.height;
    job->docScale = docScale;
    job->original = original;
    job->pixels = std::make_unique<sx::ImageRgbaBytes>(region.width, region.height);
    // Row y of the job comes from row region.y + y of the photograph, starting at column region.x:
    // for a region at 20, 5 the first row is read from row 5, column 20.
    for (int y = 0; y < region.height; ++y)
        std::memcpy(sx::ImageRow(job->pixels.get(), y), sx::ImageRow(&photo, region.y + y) + region.x,
                    size_t(region.width) * sizeof(sx::RgbaBytes));
    job->look = look;
    if (!original) {
        job->background = copyOf(look.background, look.backgroundGeneration);
        job->border = copyOf(look.border, look.borderGeneration);
    }
    // The copied look still points to the caller's textures. Pointing it to the job's own copies
    // lets the job outlive them; for an original both become null.
    job->look.background = job->background.get();
    job->look.border = job->border.get();
    return job;
}

std::unique_ptr<sx::ImageRgbaBytes> RegionRenderer::render(RegionJob& job) {
    const RegionRect r = job.region;
    if (r.empty() || !job.pixels || job.pixels->width != r.width || job.pixels->height != r.height)
        return nullptr;
    try {
        if (!job.original) {
            // The grain is made for the whole picture, not the region, and the region's offset
            // goes along with it to the render.
            const sx::ImageGreyBytes* grain = grain_.GrainMap(job.pictureWidth, job.pictureHeight);
            if (!sx::AgedPhotoRenderRegion(job.pixels.get(), job.look, grain, job.docScale, r.x, r.y,
                                           job.pictureWidth, job.pictureHeight))
                return nullptr;
        }
        // The pixels leave the job here, so a second render of the same job returns null at the
        // first check.
        return std::move(job.pixels);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
