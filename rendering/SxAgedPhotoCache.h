// SPDX-License-Identifier: GPL-3.0-or-later
// What a preview render keeps between calls, so that a slider step redoes
// only the stages the step changes: the vignette mask for the current
// fade-out, the paper (background and border stretched to the image and
// soft-light merged, then recoloured) with the border's alpha map, and a
// scratch buffer for the photo layer.
//
// Every entry is keyed by everything it is computed from, compared exactly
// (floats by their bits), so a cached render gives the same bytes as an
// uncached one. Textures are keyed by their content generation
// (AgedPhotoLook, SxTexture.h) and size, never by address: a texture
// replaced or edited through Texture is seen as new, wherever it lives.
// Nothing made from a texture of generation 0 (no known identity) is kept.
// Clear only gives the memory back.
//
// One render at a time: the cache is not safe to share between threads.
#pragma once

#include "SxEllipse.h"
#include "SxGeometry.h"
#include "SxImage.h"

#include <cstdint>
#include <memory>

namespace sx {

struct AgedPhotoLook;
struct PaperRecolour;

class AgedPhotoCache {
  public:
    // Drops every entry and frees its memory.
    void Clear();

    // The bytes held, for tests and memory accounting.
    size_t ByteCount() const;

    // The vignette mask of ellipse e on a w x h map.
    const ImageGreyBytes* VignetteMask(const Ellipse& e, int w, int h);

    // The recoloured paper for a look with a background and/or border, and
    // the border's alpha map (null without a border). Both null when the
    // paper cannot be kept: an empty background alone (the photo itself is
    // the paper then) or a texture of generation 0.
    struct Paper {
        const ImageRgbaBytes* recoloured;
        const ImageGreyBytes* borderMask;
    };
    Paper TexturedPaper(const AgedPhotoLook& look, int w, int h, int piece, int totalPieces, Size whole);

    // A w x h buffer of unspecified contents, kept for the next call.
    ImageRgbaBytes* PhotoLayer(int w, int h);

  private:
    struct PlacementKey {
        bool background = false;
        uint64_t backgroundGeneration = 0;
        int backgroundWidth = 0, backgroundHeight = 0;
        bool border = false;
        uint64_t borderGeneration = 0;
        int borderWidth = 0, borderHeight = 0;
        int w = 0, h = 0, piece = 0, totalPieces = 0;
        double wholeWidth = 0, wholeHeight = 0;
        bool operator==(const PlacementKey&) const = default;
    };
    struct RecolourKey {
        uint32_t rampColour = 0, washColour = 0, rampAmount = 0, textureStrength = 0;
        bool operator==(const RecolourKey&) const = default;
    };
    struct VignetteKey {
        uint32_t centerX = 0, centerY = 0, radiusX = 0, radiusY = 0;
        uint64_t angle = 0, innerRadius = 0;
        int w = 0, h = 0;
        bool operator==(const VignetteKey&) const = default;
    };

    VignetteKey vignetteKey_;
    std::unique_ptr<ImageGreyBytes> vignette_;

    PlacementKey placementKey_;
    std::unique_ptr<ImageRgbaBytes> rawPaper_;
    std::unique_ptr<ImageGreyBytes> borderMask_;
    RecolourKey recolourKey_;
    std::unique_ptr<ImageRgbaBytes> recolouredPaper_;

    std::unique_ptr<ImageRgbaBytes> photoLayer_;
};

} // namespace sx
