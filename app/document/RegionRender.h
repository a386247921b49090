// SPDX-License-Identifier: GPL-3.0-or-later
// The full-resolution render of a rectangle of the photograph, for a view
// zoomed beyond fit: byte for byte the same crop of what an export writes.
// The pipeline maps each pixel from its own position alone (no blur or
// neighbourhood; the preview's sharpening is not part of the full-size
// render), so only the rectangle is rendered, through the export's stages
// (sx::AgedPhotoRenderRegion) with the whole picture's grain map.
//
// A RegionJob owns everything the render reads (the photograph's rows, the
// textures, the look), so it may run on a worker thread while the document
// changes. A RegionRenderer runs one job at a time on one thread and keeps
// the picture's grain map between jobs (it depends only on the size).
#pragma once

#include "SxAgedPhoto.h"
#include "SxAgedPhotoContext.h"
#include "SxImage.h"

#include <cstdint>
#include <memory>

// A rectangle in the picture's pixels.
struct RegionRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const RegionRect&, const RegionRect&) = default;
};

// The part of `r` inside a width x height picture.
RegionRect TgClipRegion(RegionRect r, int width, int height);

struct RegionJob {
    uint64_t serial = 0; // the asker's number for it
    RegionRect region;   // inside the picture
    int pictureWidth = 0, pictureHeight = 0;
    float docScale = 1.0f;
    // True: the region of the unprocessed photograph (the Original button).
    bool original = false;
    // The photograph's pixels of the region; rendered in place.
    std::unique_ptr<sx::ImageRgbaBytes> pixels;
    sx::AgedPhotoLook look{}; // its textures point at the copies below
    std::shared_ptr<const sx::ImageRgbaBytes> background, border;
};

// Makes jobs on the document's thread. Texture copies are kept by content
// generation, so a slider step copies the photograph's rows only.
class RegionJobMaker {
  public:
    // Null for an empty region (after clipping) or an empty photograph.
    std::unique_ptr<RegionJob> make(const sx::ImageRgbaBytes& photo, const sx::AgedPhotoLook& look,
                                    float docScale, RegionRect region, bool original, uint64_t serial);
    void clear();

  private:
    struct Copy {
        uint64_t generation = 0;
        std::shared_ptr<const sx::ImageRgbaBytes> image;
    };
    std::shared_ptr<const sx::ImageRgbaBytes> copyOf(const sx::ImageRgbaBytes* texture, uint64_t generation);
    Copy copies_[2];
    int nextSlot_ = 0;
};

class RegionRenderer {
  public:
    // The region's pixels (the job's, rendered); null when the job cannot
    // be rendered exactly (a picture too large for exact placement) or runs
    // out of memory.
    std::unique_ptr<sx::ImageRgbaBytes> render(RegionJob& job);
    void clear() { grain_.Clear(); }

  private:
    sx::AgedPhotoContext grain_{sx::AgedPhotoContext::Purpose::Export}; // its grain map only
};
