// SPDX-License-Identifier: GPL-3.0-or-later
// Fractal value noise for film grain.
//
// GreyFillNoise fills a grey map with the weighted sum of several octaves of
// smoothstep-interpolated lattice noise; the lattice values come from
// NoiseHash, a 16-bit hash of two ints through four fixed byte tables.
// The tables are drawn once per process from a generator with a fixed seed, so
// the grain is a pure function of the map size and the arguments: identical
// in every call, every run and on every thread. All arithmetic is single
// precision unless noted; every float-to-int conversion truncates toward zero.
// Nothing is reported; allocation failure propagates as std::bad_alloc.
#pragma once

#include "SxImage.h"

namespace sx {

// Octave tables are recomputed by every setter; at most this many octaves.
constexpr int NoiseMaxOctaves = 8;

struct NoiseSettings {
    float seed;        // mixed into every row key
    float persistence; // weight ratio between successive octaves
    float resolution;  // denominator of the octave frequencies
    float wavelength;  // resolution / wavelength is the first octave's period
    int octavePeriods[NoiseMaxOctaves];
    float octaveWeights[NoiseMaxOctaves];       // normalised to sum 1
    float octaveFrequencies[NoiseMaxOctaves];   // lattice cells per coordinate unit
    int octaves;                                // octaves in use
};

// seed := float(seed), persistence 0.5, resolution 10, wavelength 1,
// 4 octaves; then the tables.
void NoiseSettingsInit(NoiseSettings* s, int seed);
void NoiseSetWavelength(NoiseSettings* s, float v);
void NoiseSetPersistence(NoiseSettings* s, float v);
void NoiseSetResolution(NoiseSettings* s, float v);
// octaves := int(v), truncated; only the first NoiseMaxOctaves are ever used.
void NoiseSetOctaves(NoiseSettings* s, float v);
// Periods start at int(resolution / wavelength) (at least 2) and grow by a
// factor just under 2 (int(p * 1.97), at least +1); weights fall by the
// persistence and are normalised to sum 1.
void NoiseUpdateTables(NoiseSettings* s);

// 0..65535. Depends only on the low 16 bits of a XOR b, so it is symmetric
// and Hash(a, b) == Hash(a ^ b, 0).
int NoiseHash(int a, int b);

// Overwrites every byte of map with grain: wavelength 5, resolution 20,
// 4 octaves, persistence 0.75, lattice cells of D / (2 f) pixels with
// D = (scale / 15) * (2 * detail). An empty map is left alone.
void GreyFillNoise(ImageGreyBytes* map, int seed, float scale, float detail);

} // namespace sx
