// SPDX-License-Identifier: GPL-3.0-or-later
// The ingredients of aged photographic paper. Each adds one kind of wear to
// a canvas; the textures combine them into recipes. Sizes are given for a
// 2400 x 1800 sheet and scale with the canvas, so a reduced run (previews,
// tests) looks the same, only smaller.
#pragma once

#include "Canvas.h"
#include "Random.h"

namespace resgen {

// Pixels per unit: 1 at 1800 pixels on the short side.
inline float Unit(const Canvas& c) {
    return float(c.w < c.h ? c.w : c.h) / 1800.0f;
}

// How many 2400 x 1800 sheets the canvas holds, in sheet units: marks
// counted per sheet (fibres, spots, specks) keep their density at any size,
// since their sizes scale with Unit too. 1 for every 4:3 canvas.
inline float SheetShare(const Canvas& c) {
    const float u = Unit(c);
    return float(c.w) * float(c.h) / (2400.0f * 1800.0f * u * u);
}

struct PaperLook {
    Rgb base{0.86f, 0.79f, 0.66f};
    float mottle = 0.05f;              // large soft clouds of brightness
    Rgb mottleTint{0.8f, 1.0f, 1.35f}; // darker clouds turn warmer when blue varies most
    float mottleCells = 3.0f;
    float cloud = 0.01f;     // the paper's formation: small flocs
    float grain = 0.018f;    // the finest tooth of the surface
    float grainCells = 1.6f; // grain feature size in pixels (at unit scale)
};

void PaperBase(Canvas& c, const PaperLook& look, uint32_t seed);

struct FibreLook {
    int count = 12000;      // per 2400 x 1800 sheet
    float minLength = 8.0f; // pixels at unit scale
    float maxLength = 45.0f;
    float width = 1.0f;
    float curl = 0.12f;       // radians of turn per step, standard deviation
    float darkAmount = 0.5f;  // how far the dark fibres dye the paper toward darkTint
    float lightAmount = 0.3f; // how far the light fibres go toward lightColour
    float lightShare = 0.45f;
    float embedded = 0.7f; // share of fibres lying under the surface: drawn soft
    Rgb darkTint{0.78f, 0.70f, 0.58f};
    Rgb lightColour{0.97f, 0.95f, 0.90f};
};
void AddFibres(Canvas& c, const FibreLook& look, Rng& rng);

// Browning from the edges inward, its front made ragged by noise.
void AddEdgeToning(Canvas& c, float width, float amount, Rgb tint, uint32_t seed);

// Rust-brown foxing: clusters of small irregular spots with pale halos.
void AddFoxing(Canvas& c, int count, float maxRadius, float amount, Rng& rng);

// One dried water stain: an irregular blot with a dark sharp tide line at its
// rim and fainter inner lines where it dried in stages.
void AddTideStain(Canvas& c, float cx, float cy, float radius, float amount, Rgb tint, Rng& rng);

// A coffee-cup ring, partly printed, with a faint wash inside and splashes.
void AddCoffeeRing(Canvas& c, float cx, float cy, float radius, float amount, Rng& rng);

// A fold through (x, y) at angle: raised light side, shadowed side, a dirty
// crease line and cracked-off specks of surface along it.
void AddFold(Canvas& c, float x, float y, float angle, float amount, Rng& rng);

// Long fine scratches, mostly light (the surface scraped off), a few dark.
void AddScratches(Canvas& c, int count, float amount, Rng& rng);

// Dust specks, lint hairs and pinholes.
void AddDust(Canvas& c, int specks, int hairs, float amount, Rng& rng);

// Silvering: a bluish metallic sheen creeping in from the edges.
void AddSilvering(Canvas& c, float width, float amount, uint32_t seed);

// Craquelure of a dried emulsion: a network of fine cracks with lifted edges.
void AddCrackle(Canvas& c, float cellSize, float amount, uint32_t seed);

// Dirty blotches from a thresholded, warped field: grime that gathered unevenly.
void AddGrime(Canvas& c, float cells, float coverage, float amount, Rgb tint, uint32_t seed);

} // namespace resgen
