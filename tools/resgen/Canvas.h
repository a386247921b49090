// SPDX-License-Identifier: GPL-3.0-or-later
// The float canvas the artwork is painted on, and its 8-bit result.
//
// Colours are display values 0..1 (not linear light): the textures are meant
// to look like scans, and scans are stored this way. Masks are Planes of
// 0..1 coverage. Painting is in place; nothing here allocates per pixel.
#pragma once

#include "Plane.h"

#include <cstdint>
#include <vector>

namespace resgen {

struct Rgb {
    float r, g, b;
};

inline Rgb Mix(Rgb a, Rgb b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)};
}
inline Rgb Rgb8(int r, int g, int b) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f};
}

struct Canvas {
    int w = 0;
    int h = 0;
    Plane r, g, b, a;

    Canvas(int width, int height, Rgb fill, float alpha = 1.0f)
        : w(width), h(height), r(width, height, fill.r), g(width, height, fill.g), b(width, height, fill.b),
          a(width, height, alpha) {}

    // Each pixel goes toward colour by mask * amount.
    void paint(const Plane& mask, Rgb colour, float amount);
    // Each pixel is multiplied by a colour, by mask * amount (stains: 0 leaves the paper, 1 dyes it fully).
    void dye(const Plane& mask, Rgb tint, float amount);
    // Brightness times (1 + amount * field): mottling from a standardised field.
    void modulate(const Plane& field, float amount);
    // Brightness times (1 + field * amount_c) per channel: warm/cool variation.
    void modulateColour(const Plane& field, Rgb amount);
};

// An 8-bit picture, RGB or RGBA interleaved, top row first.
struct Image8 {
    int w = 0;
    int h = 0;
    int channels = 4;
    std::vector<uint8_t> px;

    Image8() = default;
    Image8(int width, int height, int ch)
        : w(width), h(height), channels(ch), px(size_t(width) * height * ch, 0) {}
    uint8_t* at(int x, int y) { return px.data() + (size_t(y) * w + x) * channels; }
    const uint8_t* at(int x, int y) const { return px.data() + (size_t(y) * w + x) * channels; }
};

// Quantises with a hashed one-step dither, so gentle gradients do not band;
// without dither (seed 0) values are rounded, which keeps flat areas flat.
Image8 ToImage8(const Canvas& c, bool withAlpha, uint32_t seed);

// Box-average reduction to exactly w x h (every source pixel counted with its area).
Image8 Reduce(const Image8& src, int w, int h);

// Source-over of a straight-alpha RGBA image onto an opaque background colour, same size.
Image8 Flatten(const Image8& src, Rgb background);

// Anti-aliased strokes and spots into a coverage mask. Overlapping strokes
// take the larger coverage, so a path never darkens where its pieces meet.
void StrokeSegment(Plane& mask, float x0, float y0, float x1, float y1, float width, float value);
void Spot(Plane& mask, float cx, float cy, float radius, float softness, float value);

} // namespace resgen
