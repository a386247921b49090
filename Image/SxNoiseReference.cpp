// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxNoiseReference.h"

#include "SxNoise.h"

#include <algorithm>
#include <vector>

namespace sx {

namespace {

// Gives from at f = 0 and to at f = 1; from 100, to 200, f 0.5 gives 100 + 25 * 2 = 150.
inline float Smooth(int from, int to, float f) {
    // Smoothstep in the order written: ((to - from) * f) * f, then * (3 - 2f).
    return float(from) + ((float(to - from) * f) * f) * (3.0f - 2.0f * f);
}

// The lattice cell of a coordinate (given doubled) and the fraction across it.
inline int CellOf(int twice, float f, float d, float* frac) {
    const float v = (float(twice) * f) / d;
    const int i = int(double(v));
    *frac = float(double(v) - i);
    return i;
}

} // namespace

void GreyFillNoiseReference(ImageGreyBytes* map, int seed, float scale, float detail) {
    const int width = map->width;
    const int height = map->height;
    // Must precede the accumulator's allocation, where a negative width would turn into a huge
    // size_t.
    if (width <= 0 || height <= 0)
        return;
    const float d = (scale / 15.0f) * (detail + detail);
    // Each setter rebuilds the tables, so their order does not matter. The periods come out as 4,
    // 7, 13 and 25.
    NoiseSettings s;
    NoiseSettingsInit(&s, seed);
    NoiseSetWavelength(&s, 5.0f);
    NoiseSetResolution(&s, 20.0f);
    NoiseSetOctaves(&s, 4.0f);
    NoiseSetPersistence(&s, 0.75f);
    const int octaves = std::clamp(s.octaves, 0, NoiseMaxOctaves);
    std::vector<int> acc(static_cast<size_t>(width));

    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        for (int j = 0; j < octaves; ++j) {
            const float f = s.octaveFrequencies[j];
            const float w = s.octaveWeights[j];
            float fy;
            const int iy = CellOf(2 * y, f, d, &fy);
            const int kA = int(s.seed + float(NoiseHash(iy, int(s.seed))));
            // The next lattice row uses this same key for its top edge, so vertically adjacent
            // cells meet without a seam.
            const int kB = int(s.seed + float(NoiseHash(iy + 1, int(s.seed))));
            int a0 = NoiseHash(0, kA);
            int b0 = NoiseHash(0, kB);
            for (int x = 0; x < width; ++x) {
                float fx;
                const int ix = CellOf(2 * x, f, d, &fx);
                const int a1 = NoiseHash(ix + 1, kA);
                const int b1 = NoiseHash(ix + 1, kB);
                const int top = int(Smooth(a0, a1, fx));
                const int bottom = int(Smooth(b0, b1, fx));
                const float v = Smooth(top, bottom, fy);
                // The sum is truncated after every octave, so octave order affects the result.
                acc[x] = int(float(acc[x]) + v * w);
                // The right values carry over as left ones once a cell is left.
                float unused;
                // When cells are narrower than a pixel, indices are skipped: going from ix 0 to 2
                // leaves the hash of 1, not 2, on the left.
                if (CellOf(2 * (x + 1), f, d, &unused) > ix) {
                    a0 = a1;
                    b0 = b1;
                }
            }
        }
        uint8_t* out = GreyRow(map, y);
        for (int x = 0; x < width; ++x) {
            // Maps the 16-bit range to bytes: 65535 / 257 = 255.
            const int v = acc[x] / 257;
            out[x] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

} // namespace sx
