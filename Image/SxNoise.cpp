// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxNoise.h"
#include "SxParallel.h"

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace sx {

namespace {

// Four tables of 256 random bytes, filled index by index (T0[i], T1[i],
// T2[i], T3[i] from successive outputs) from a generator seeded with 25, so
// grain is the same in every run. A function-local static: created on first
// use, thread-safe, never changed afterwards.
struct HashTables {
    uint8_t t[4][256];
    HashTables() {
        std::mt19937 gen(25);
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 4; ++k)
                t[k][i] = uint8_t(gen() & 0xFF);
    }
};

const HashTables& Tables() {
    static const HashTables tables;
    return tables;
}

inline int Hash(const HashTables& tb, int a, int b) {
    const unsigned k = unsigned(a ^ b);
    const unsigned lo = k & 0xFF;
    const unsigned hi = (k >> 8) & 0xFF;
    const int low = tb.t[1][tb.t[0][hi] ^ lo];
    const int high = tb.t[3][hi ^ tb.t[2][lo]];
    return low + 256 * high;
}

// Every hash value by the low 16 bits of a XOR b (all the hash depends on):
// 128 KiB, one load per hash instead of four. Built once from the tables.
const uint16_t* HashByKey() {
    static const std::unique_ptr<uint16_t[]> table = [] {
        const HashTables& tb = Tables();
        std::unique_ptr<uint16_t[]> t(new uint16_t[65536]);
        for (int k = 0; k < 65536; ++k)
            t[k] = uint16_t(Hash(tb, k, 0));
        return t;
    }();
    return table.get();
}

int ClampOctaves(int octaves) {
    return octaves < 0 ? 0 : (octaves > NoiseMaxOctaves ? NoiseMaxOctaves : octaves);
}

void GrainSettings(NoiseSettings* s, int seed) {
    NoiseSettingsInit(s, seed);
    NoiseSetWavelength(s, 5.0f);
    NoiseSetResolution(s, 20.0f);
    NoiseSetOctaves(s, 4.0f);
    NoiseSetPersistence(s, 0.75f);
}

inline int CellOf(int twice, float f, float d, float* frac) {
    const float v = (float(twice) * f) / d;
    const int i = int(double(v)); // through double: same value, stated so
    *frac = float(double(v) - i);
    return i;
}

inline int RowKey(const NoiseSettings& s, const HashTables& tb, int iy) {
    return int(s.seed + float(Hash(tb, iy, int(s.seed))));
}

inline uint8_t GreyFromAccumulator(int acc) {
    // int(acc / 257.0) in double: the quotient of an int by 257 is never
    // within 1/257 of the next integer, far above double rounding, so the
    // truncated double quotient is the truncating integer division.
    const int v = acc / 257;
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// What one octave needs per column, independent of the row: the lattice
// indices whose values are the left and right ends of the column's cell, and
// the fraction across it. The left index is the right index of the last
// column that closed a cell (0 at first), which reproduces the formula's
// carrying of right values into left ones, cell skips included, without a
// dependency from one column to the next.
struct OctaveColumns {
    std::vector<int> left;
    std::vector<int> right;
    std::vector<float> frac;
    std::vector<float> rise; // 3 - 2 * frac, the smoothstep's last factor
};

OctaveColumns ColumnsOf(int width, float f, float d) {
    OctaveColumns oc;
    oc.left.resize(size_t(width));
    oc.right.resize(size_t(width));
    oc.frac.resize(size_t(width));
    oc.rise.resize(size_t(width));
    int left = 0;
    for (int x = 0; x < width; ++x) {
        const int ix = CellOf(2 * x, f, d, &oc.frac[size_t(x)]);
        oc.rise[size_t(x)] = 3.0f - 2.0f * oc.frac[size_t(x)];
        oc.left[size_t(x)] = left;
        oc.right[size_t(x)] = ix + 1;
        float unused;
        if (CellOf(2 * (x + 1), f, d, &unused) > ix)
            left = ix + 1;
    }
    return oc;
}

// Scratch rows of one fill, allocated once: each column's left lattice value
// and right - left difference.
struct LatticeScratch {
    std::vector<int> from, delta;
};

// One lattice row of an octave (key of lattice row iy), smoothed along x: the
// value the formula calls top (or bottom, for key iy + 1) at every column.
// The lattice values are gathered first, so the smoothing runs as a plain
// arithmetic loop the compiler vectorises.
void LatticeRow(const uint16_t* hash, const OctaveColumns& oc, int key, int width, LatticeScratch* scratch,
                int* out) {
    const int* left = oc.left.data();
    const int* right = oc.right.data();
    int* from = scratch->from.data();
    int* delta = scratch->delta.data();
    for (int x = 0; x < width; ++x) {
        from[x] = hash[(left[x] ^ key) & 0xFFFF];
        delta[x] = hash[(right[x] ^ key) & 0xFFFF] - from[x];
    }
    const float* frac = oc.frac.data();
    const float* rise = oc.rise.data();
    for (int x = 0; x < width; ++x)
        out[x] = int(float(from[x]) + ((float(delta[x]) * frac[x]) * frac[x]) * rise[x]);
}

} // namespace

void NoiseSettingsInit(NoiseSettings* s, int seed) {
    s->seed = float(seed);
    s->persistence = 0.5f;
    s->resolution = 10.0f;
    s->wavelength = 1.0f;
    s->octaves = 4;
    NoiseUpdateTables(s);
}

void NoiseSetWavelength(NoiseSettings* s, float v) {
    s->wavelength = v;
    NoiseUpdateTables(s);
}

void NoiseSetPersistence(NoiseSettings* s, float v) {
    s->persistence = v;
    NoiseUpdateTables(s);
}

void NoiseSetResolution(NoiseSettings* s, float v) {
    s->resolution = v;
    NoiseUpdateTables(s);
}

void NoiseSetOctaves(NoiseSettings* s, float v) {
    s->octaves = int(v);
    NoiseUpdateTables(s);
}

void NoiseUpdateTables(NoiseSettings* s) {
    const float q = s->resolution / s->wavelength;
    int p = int(q);
    if (p <= 1)
        p = 2;
    const float k = float(p) > q ? q / float(p) : 1.0f; // only when q < 2
    float weight = 1.0f;
    float sum = 0.0f;
    const int octaves = ClampOctaves(s->octaves);
    for (int i = 0; i < octaves; ++i) {
        s->octavePeriods[i] = p;
        s->octaveWeights[i] = weight;
        s->octaveFrequencies[i] = (float(p) / s->resolution) * k;
        const int next = int(float(p) * 1.97f);
        p = next > p ? next : p + 1;
        sum += weight;
        weight = weight * s->persistence;
    }
    for (int i = 0; i < octaves; ++i)
        s->octaveWeights[i] = s->octaveWeights[i] / sum;
}

int NoiseHash(int a, int b) {
    return Hash(Tables(), a, b);
}

// The arithmetic of GreyFillNoiseReference, reorganised: a row's smoothed
// lattice values along x (top and bottom) depend only on the octave and the
// lattice row iy, not on y, so each lattice row is computed once and kept
// while successive image rows fall in the same cell; when iy advances by one
// the old bottom row becomes the new top. Per pixel and octave only the blend
// along y and the accumulation remain.
void GreyFillNoise(ImageGreyBytes* map, int seed, float scale, float detail) {
    const int width = map->width;
    const int height = map->height;
    if (width <= 0 || height <= 0)
        return;
    const HashTables& tb = Tables();
    const uint16_t* hash = HashByKey();
    const float d = (scale / 15.0f) * (detail + detail);
    NoiseSettings s;
    GrainSettings(&s, seed);
    const int octaves = ClampOctaves(s.octaves);

    struct Octave {
        std::vector<int> top, bottom;
        int iy = 0;
        bool valid = false;
    };
    std::vector<OctaveColumns> columns(static_cast<size_t>(octaves));
    for (int j = 0; j < octaves; ++j)
        columns[size_t(j)] = ColumnsOf(width, s.octaveFrequencies[j], d);

    // Each band keeps its own lattice rows: a band starting inside a cell
    // computes that cell's rows afresh, so every row is the same whatever the
    // split.
    ParallelRows(height, size_t(width), [&](int rowFirst, int rowEnd) {
        // A local copy: stores through the row pointers might alias a
        // captured variable, and the compiler would not vectorise.
        const int width = map->width;
        std::vector<Octave> oct(static_cast<size_t>(octaves));
        for (Octave& o : oct) {
            o.top.resize(size_t(width));
            o.bottom.resize(size_t(width));
        }
        LatticeScratch scratch;
        scratch.from.resize(size_t(width));
        scratch.delta.resize(size_t(width));
        std::vector<int> acc(static_cast<size_t>(width));
        for (int y = rowFirst; y < rowEnd; ++y) {
            int* a = acc.data();
            for (int x = 0; x < width; ++x)
                a[x] = 0;
            for (int j = 0; j < octaves; ++j) {
                Octave& o = oct[size_t(j)];
                const OctaveColumns& cols = columns[size_t(j)];
                const float f = s.octaveFrequencies[j];
                const float w = s.octaveWeights[j];
                float fy;
                const int iy = CellOf(2 * y, f, d, &fy);
                if (!o.valid || iy != o.iy) {
                    if (o.valid && iy == o.iy + 1) {
                        std::swap(o.top, o.bottom);
                    } else {
                        LatticeRow(hash, cols, RowKey(s, tb, iy), width, &scratch, o.top.data());
                    }
                    LatticeRow(hash, cols, RowKey(s, tb, iy + 1), width, &scratch, o.bottom.data());
                    o.iy = iy;
                    o.valid = true;
                }
                const int* top = o.top.data();
                const int* bottom = o.bottom.data();
                const float fy2 = 3.0f - 2.0f * fy;
                for (int x = 0; x < width; ++x) {
                    const float v = float(top[x]) + ((float(bottom[x] - top[x]) * fy) * fy) * fy2;
                    a[x] = int(float(a[x]) + v * w);
                }
            }
            uint8_t* out = GreyRow(map, y);
            for (int x = 0; x < width; ++x)
                out[x] = GreyFromAccumulator(a[x]);
        }
    });
}

} // namespace sx
