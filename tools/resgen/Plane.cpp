// SPDX-License-Identifier: GPL-3.0-or-later
#include "Plane.h"

#include "Random.h"

#include <cmath>

namespace resgen {

namespace {

// Sixteen unit gradients, evenly spread: no axis preference.
constexpr float kGradX[16] = {1.0f,        0.9238795f,  0.7071068f, 0.3826834f,  0.0f,        -0.3826834f,
                              -0.7071068f, -0.9238795f, -1.0f,      -0.9238795f, -0.7071068f, -0.3826834f,
                              0.0f,        0.3826834f,  0.7071068f, 0.9238795f};
// Entry i of both tables belongs to the angle i * 22.5 degrees, so they must keep the same order:
// entry 3 is (0.38, 0.92).
constexpr float kGradY[16] = {0.0f,       0.3826834f,  0.7071068f,  0.9238795f,  1.0f,        0.9238795f,
                              0.7071068f, 0.3826834f,  0.0f,        -0.3826834f, -0.7071068f, -0.9238795f,
                              -1.0f,      -0.9238795f, -0.7071068f, -0.3826834f};

// Dot product of the corner's gradient with the offset from that corner to the point. The low four
// bits of the hash choose among the sixteen gradients.
inline float Corner(int ix, int iy, float dx, float dy, uint32_t seed) {
    const uint32_t g = HashPoint(ix, iy, seed) & 15u;
    return kGradX[g] * dx + kGradY[g] * dy;
}

// floor() without the library call; the inputs are far inside int range.
inline int FloorInt(float v) {
    // The cast truncates toward zero, which is one too high for negative fractions: -1.5 becomes
    // -1 and is corrected to -2, while -2.0 stays.
    const int i = int(v);
    return float(i) > v ? i - 1 : i;
}

inline float Fade(float t) {
    // Its first and second derivatives vanish at 0 and 1, so neighbouring noise cells join without
    // visible creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

} // namespace

float Plane::sample(float x, float y) const {
    float fx = x - 0.5f;
    float fy = y - 0.5f;
    if (fx < 0.0f)
        fx = 0.0f;
    if (fy < 0.0f)
        fy = 0.0f;
    if (fx > float(w - 1))
        fx = float(w - 1);
    if (fy > float(h - 1))
        fy = float(h - 1);
    const int x0 = int(fx);
    const int y0 = int(fy);
    const int x1 = x0 + 1 < w ? x0 + 1 : x0;
    const int y1 = y0 + 1 < h ? y0 + 1 : y0;
    const float tx = fx - float(x0);
    const float ty = fy - float(y0);
    const float a = Lerp(at(x0, y0), at(x1, y0), tx);
    const float b = Lerp(at(x0, y1), at(x1, y1), tx);
    return Lerp(a, b, ty);
}

// The result is 0 at whole coordinates, where the offset to the deciding corner is zero. Callers
// therefore sample at fractional positions or scales.
float GradientNoise(float x, float y, uint32_t seed) {
    const int ix = FloorInt(x);
    const int iy = FloorInt(y);
    const float fx = float(ix);
    const float fy = float(iy);
    const float dx = x - fx;
    const float dy = y - fy;
    const float n00 = Corner(ix, iy, dx, dy, seed);
    const float n10 = Corner(ix + 1, iy, dx - 1.0f, dy, seed);
    const float n01 = Corner(ix, iy + 1, dx, dy - 1.0f, seed);
    const float n11 = Corner(ix + 1, iy + 1, dx - 1.0f, dy - 1.0f, seed);
    const float u = Fade(dx);
    const float v = Fade(dy);
    return Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

// Dividing by the summed weights keeps the range independent of the octave count: three octaves at
// gain 0.5 weigh 1, 0.5 and 0.25, divided by 1.75. At least one octave is needed, or this is 0 /
// 0.
float Fbm(float x, float y, int octaves, float gain, uint32_t seed) {
    float sum = 0.0f;
    float amp = 1.0f;
    float norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * GradientNoise(x, y, seed + uint32_t(o) * 7919u);
        norm += amp;
        amp *= gain;
        // Rotate by about 36.87 degrees and double: lattice axes never line up.
        const float nx = 1.6f * x - 1.2f * y;
        const float ny = 1.2f * x + 1.6f * y;
        // Without the shift, the origin would map to itself and be a zero of the noise in every
        // octave.
        x = nx + 17.31f;
        y = ny + 5.77f;
    }
    return sum / norm;
}

// Shifts and scales the plane to mean 0 and standard deviation 1, so that amounts applied to it
// mean the same for any field.
void Standardize(Plane& p) {
    double sum = 0.0;
    double sq = 0.0;
    for (float f : p.v) {
        sum += f;
        sq += double(f) * f;
    }
    const double n = double(p.v.size());
    const double mean = sum / n;
    double var = sq / n - mean * mean;
    // A flat plane has no variance, and rounding can even push it below zero; the floor keeps the
    // square root and the division finite.
    if (var < 1e-12)
        var = 1e-12;
    const float m = float(mean);
    const float k = float(1.0 / std::sqrt(var));
    for (float& f : p.v)
        f = (f - m) * k;
}

namespace {

// One running-sum pass along rows (stride 1) or columns (stride w) of n values.
void BoxPass(float* data, int n, int count, size_t stride, size_t lineStride, int r,
             std::vector<float>& line) {
    // Results overwrite the input, so each line is copied first; the window still needs the old
    // values behind it.
    line.resize(size_t(n));
    const float k = 1.0f / float(2 * r + 1);
    for (int l = 0; l < count; ++l) {
        float* p = data + size_t(l) * lineStride;
        for (int i = 0; i < n; ++i)
            line[size_t(i)] = p[size_t(i) * stride];
        float sum = 0.0f;
        // Beyond the ends the edge value repeats: with r = 2 the first window counts entry 0 three
        // times.
        for (int i = -r; i <= r; ++i)
            sum += line[size_t(i < 0 ? 0 : (i >= n ? n - 1 : i))];
        for (int i = 0; i < n; ++i) {
            p[size_t(i) * stride] = sum * k;
            const int add = i + r + 1;
            const int sub = i - r;
            // Moves the window one step by adding the entering value and dropping the leaving one,
            // so the cost does not grow with the radius.
            sum += line[size_t(add >= n ? n - 1 : add)] - line[size_t(sub < 0 ? 0 : sub)];
        }
    }
}

} // namespace

void Blur(Plane& p, int radius) {
    if (radius < 1)
        return;
    std::vector<float> line;
    // Two box passes in a row weight the neighbours like a tent, smoother than one box, and reach
    // 2 * radius pixels.
    for (int pass = 0; pass < 2; ++pass) {
        BoxPass(p.v.data(), p.w, p.h, 1, size_t(p.w), radius, line);
        BoxPass(p.v.data(), p.h, p.w, size_t(p.w), 1, radius, line);
    }
}

Plane Resize(const Plane& src, int w, int h) {
    Plane out(w, h);
    const float sx = float(src.w) / float(w);
    const float sy = float(src.h) / float(h);
    for (int y = 0; y < h; ++y) {
        float* o = out.row(y);
        // Maps centre to centre: halving the height puts row 0 at 1.0, midway between the first
        // two source rows.
        const float fy = (float(y) + 0.5f) * sy;
        for (int x = 0; x < w; ++x)
            o[x] = src.sample((float(x) + 0.5f) * sx, fy);
    }
    return out;
}

Plane Field(int w, int h, const FieldSpec& shape, uint32_t seed) {
    const int c = shape.coarse < 1 ? 1 : shape.coarse;
    // Rounds up so that the coarse grid covers the whole plane: w = 10 with c = 4 gives 3 columns.
    const int gw = (w + c - 1) / c;
    const int gh = (h + c - 1) / c;
    Plane g(gw, gh);
    // Noise units per grid pixel, taken from gw so that the number of cells across the width does
    // not depend on the coarseness. Rows use the same step, which keeps features as tall as they
    // are wide before stretchX widens them.
    const float k = shape.cells / float(gw);
    for (int y = 0; y < gh; ++y) {
        float* r = g.row(y);
        for (int x = 0; x < gw; ++x) {
            float px = (float(x) + 0.5f) * k / shape.stretchX;
            float py = (float(y) + 0.5f) * k;
            if (shape.warp != 0.0f) {
                // Both offsets are read before px or py moves; their own seeds and shifts keep the
                // two directions independent.
                const float qx = Fbm(px + 3.1f, py + 8.3f, 4, 0.5f, seed ^ 0xA511u);
                const float qy = Fbm(px + 1.7f, py + 2.9f, 4, 0.5f, seed ^ 0x5A77u);
                px += shape.warp * qx;
                py += shape.warp * qy;
            }
            r[x] = Fbm(px, py, shape.octaves, shape.gain, seed);
        }
    }
    Plane out = (c == 1) ? std::move(g) : Resize(g, w, h);
    // This comes after the resize because interpolation averages neighbours and narrows the
    // spread.
    Standardize(out);
    return out;
}

Plane NoisePlane(int w, int h, float featurePx, int coarse, uint32_t seed) {
    const int gw = (w + coarse - 1) / coarse;
    const int gh = (h + coarse - 1) / coarse;
    Plane g(gw, gh);
    // One grid step covers coarse pixels, hence coarse / featurePx noise units. Unlike in Field,
    // the result is not standardized and coarse is not raised to 1, so it must be at least 1.
    const float k = float(coarse) / featurePx;
    for (int y = 0; y < gh; ++y) {
        float* r = g.row(y);
        for (int x = 0; x < gw; ++x)
            r[x] = GradientNoise((float(x) + 0.5f) * k, (float(y) + 0.5f) * k, seed);
    }
    return Resize(g, w, h);
}

// Searches the 3 x 3 cells around the point, each holding one scattered point. f1 and f2 receive
// the distances to the nearest and second nearest, and cellId the hash of the nearest, the same
// across its whole cell.
void Cellular(float x, float y, uint32_t seed, float& f1, float& f2, uint32_t& cellId) {
    const int ix = FloorInt(x);
    const int iy = FloorInt(y);
    // Squared distances while searching; one square root each at the end.
    f1 = 1e9f;
    f2 = 1e9f;
    cellId = 0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const uint32_t hsh = HashPoint(ix + i, iy + j, seed);
            // The low 16 bits of the hash place the point in x and the high 16 bits in y, between
            // 0.1 and 0.9 of the cell: 0x8000 gives 0.5.
            const float px = float(ix + i) + 0.1f + 0.8f * float(hsh & 0xFFFFu) * (1.0f / 65536.0f);
            const float py = float(iy + j) + 0.1f + 0.8f * float(hsh >> 16) * (1.0f / 65536.0f);
            const float dx = px - x;
            const float dy = py - y;
            const float d = dx * dx + dy * dy;
            if (d < f1) {
                // The former nearest becomes the second nearest, so it must be saved before f1 is
                // overwritten.
                f2 = f1;
                f1 = d;
                cellId = hsh;
            } else if (d < f2) {
                f2 = d;
            }
        }
    }
    f1 = std::sqrt(f1);
    f2 = std::sqrt(f2);
}

} // namespace resgen
