// SPDX-License-Identifier: GPL-3.0-or-later
// Float planes and the noise fields the artwork is built from.
//
// A Plane is a w x h grid of floats, row-major, top row first. Noise is
// gradient noise summed over octaves (fbm), rotated between octaves so the
// lattice never shows. Low-frequency fields are computed on a coarse grid
// and stretched bilinearly: the look is the same, the cost a fraction.
// All arithmetic is float in a fixed order; results depend only on the seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace resgen {

struct Plane {
    int w = 0;
    int h = 0;
    std::vector<float> v;

    Plane() = default;
    Plane(int width, int height, float fill = 0.0f) : w(width), h(height), v(size_t(width) * height, fill) {}
    float* row(int y) { return v.data() + size_t(y) * w; }
    const float* row(int y) const { return v.data() + size_t(y) * w; }
    float at(int x, int y) const { return v[size_t(y) * w + x]; }
    // Bilinear, coordinates in pixels (pixel centres at integer + 0.5), clamped at the edges.
    float sample(float x, float y) const;
};

// Gradient noise, roughly -0.7 .. 0.7, one lattice cell per unit.
float GradientNoise(float x, float y, uint32_t seed);

// Sum of `octaves` octaves, each twice the frequency and `gain` times the
// amplitude of the last; divided by the sum of amplitudes.
float Fbm(float x, float y, int octaves, float gain, uint32_t seed);

struct FieldSpec {
    float cells = 4.0f; // lattice cells across the field's width at the first octave
    int octaves = 5;
    float gain = 0.5f;
    float warp = 0.0f;     // domain warp, in first-octave cells
    float stretchX = 1.0f; // >1 stretches features horizontally (fibrous, streaky fields)
    int coarse = 1;        // computed on a grid this many times smaller, then stretched
};

// A field of w x h standardised to mean 0 and standard deviation 1.
Plane Field(int w, int h, const FieldSpec& shape, uint32_t seed);

// Raw gradient noise (not standardised) with features featurePx pixels
// across, computed on a grid `coarse` times smaller; read it with sample().
Plane NoisePlane(int w, int h, float featurePx, int coarse, uint32_t seed);

// Stretches a plane to w x h by bilinear sampling.
Plane Resize(const Plane& src, int w, int h);

// Box blur of the given radius in pixels, twice (close to a Gaussian), edges clamped.
void Blur(Plane& p, int radius);

// Rescales to mean 0 and standard deviation 1 (sums in double, in row order).
void Standardize(Plane& p);

// Distance to the nearest and second-nearest feature point of a jittered
// grid (one point per cell), in cell units: cellular (Worley) noise.
void Cellular(float x, float y, uint32_t seed, float& f1, float& f2, uint32_t& cellId);

inline float Clamp01(float x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float SmoothStep(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

} // namespace resgen
