// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"

#include "Random.h"

#include <algorithm>
#include <cmath>

namespace resgen {

// Blends masks into the colour planes of a float canvas in place, then turns the canvas into an
// 8-bit picture that can be reduced or flattened. The stroke and spot functions fill a mask, and
// paint and dye apply it: mask times amount is clamped to 0..1, so neither overshoots its colour.
// Masks are read with the canvas's own row and column numbers and must be at least as large as it.
// Values may leave 0..1 while effects pile up; ToImage8 clamps them at the end.
void Canvas::paint(const Plane& mask, Rgb colour, float amount) {
    for (int y = 0; y < h; ++y) {
        const float* m = mask.row(y);
        float* pr = r.row(y);
        float* pg = g.row(y);
        float* pb = b.row(y);
        for (int x = 0; x < w; ++x) {
            const float t = Clamp01(m[x] * amount);
            pr[x] += (colour.r - pr[x]) * t;
            pg[x] += (colour.g - pg[x]) * t;
            pb[x] += (colour.b - pb[x]) * t;
        }
    }
}

// Each channel is scaled by a factor between 1 and the tint: tint.r 0.6 at t 0.5 gives 1 - 0.5 *
// 0.4 = 0.8. Dyes only multiply, so their order among themselves does not matter, but swapping a
// dye with a paint does.
void Canvas::dye(const Plane& mask, Rgb tint, float amount) {
    for (int y = 0; y < h; ++y) {
        const float* m = mask.row(y);
        float* pr = r.row(y);
        float* pg = g.row(y);
        float* pb = b.row(y);
        for (int x = 0; x < w; ++x) {
            const float t = Clamp01(m[x] * amount);
            pr[x] *= 1.0f - t * (1.0f - tint.r);
            pg[x] *= 1.0f - t * (1.0f - tint.g);
            pb[x] *= 1.0f - t * (1.0f - tint.b);
        }
    }
}

void Canvas::modulate(const Plane& field, float amount) {
    modulateColour(field, {amount, amount, amount});
}

// A negative field value darkens. Nothing is clamped here, so a bright pixel can pass 1.0 and
// still be brought back by a later dye.
void Canvas::modulateColour(const Plane& field, Rgb amount) {
    for (int y = 0; y < h; ++y) {
        const float* f = field.row(y);
        float* pr = r.row(y);
        float* pg = g.row(y);
        float* pb = b.row(y);
        for (int x = 0; x < w; ++x) {
            pr[x] *= 1.0f + f[x] * amount.r;
            pg[x] *= 1.0f + f[x] * amount.g;
            pb[x] *= 1.0f + f[x] * amount.b;
        }
    }
}

Image8 ToImage8(const Canvas& c, bool withAlpha, uint32_t seed) {
    Image8 out(c.w, c.h, withAlpha ? 4 : 3);
    for (int y = 0; y < c.h; ++y) {
        const float* planes[4] = {c.r.row(y), c.g.row(y), c.b.row(y), c.a.row(y)};
        uint8_t* o = out.at(0, y);
        for (int x = 0; x < c.w; ++x) {
            // One hash supplies a separate byte per channel. Seed 0 gives 0x80 to all four, an
            // offset of 0.5, so the truncation below rounds. With a hash, 100.25 becomes 101 when
            // the byte is 192 or more, 64 values out of 256, so a flat area averages close to its
            // true value.
            const uint32_t hsh = seed ? HashPoint(x, y, seed) : 0x80808080u;
            for (int ch = 0; ch < out.channels; ++ch) {
                const float d = float((hsh >> (ch * 8)) & 0xFFu) * (1.0f / 256.0f);
                float v = planes[ch][x] * 255.0f + d;
                // Clamped before the cast, because converting a float outside the byte's range is
                // undefined.
                v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
                *o++ = uint8_t(v);
            }
        }
    }
    return out;
}

Image8 Reduce(const Image8& src, int w, int h) {
    Image8 out(w, h, src.channels);
    const double sx = double(src.w) / w;
    const double sy = double(src.h) / h;
    std::vector<double> acc(size_t(src.channels));
    for (int y = 0; y < h; ++y) {
        const double y0 = y * sy;
        const double y1 = (y + 1) * sy;
        for (int x = 0; x < w; ++x) {
            const double x0 = x * sx;
            const double x1 = (x + 1) * sx;
            std::fill(acc.begin(), acc.end(), 0.0);
            double total = 0.0;
            for (int iy = int(y0); iy < src.h && iy < y1; ++iy) {
                // Overlap of this source row with the output row's span. Going from 3 rows to 2,
                // output row 0 spans 0 to 1.5 and takes row 0 at weight 1 and row 1 at weight 0.5.
                const double wy = std::min<double>(iy + 1, y1) - std::max<double>(iy, y0);
                for (int ix = int(x0); ix < src.w && ix < x1; ++ix) {
                    const double wx = std::min<double>(ix + 1, x1) - std::max<double>(ix, x0);
                    const double wgt = wx * wy;
                    const uint8_t* p = src.at(ix, iy);
                    // Colours weighted by alpha, so transparent pixels lend no colour.
                    const double aw = src.channels == 4 ? wgt * p[3] / 255.0 : wgt;
                    for (int ch = 0; ch < 3; ++ch)
                        acc[size_t(ch)] += p[ch] * aw;
                    if (src.channels == 4)
                        acc[3] += p[3] * wgt;
                    total += src.channels == 4 ? aw : wgt;
                }
            }
            // Colour is divided by the summed alpha weight, but alpha by the whole box. A box half
            // opaque red and half transparent stays pure red at alpha 128. A fully transparent box
            // has total 0 and gets colour 0 instead of a division by zero.
            const double area = sx * sy;
            uint8_t* o = out.at(x, y);
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = total > 0.0 ? uint8_t(std::min(255.0, acc[size_t(ch)] / total + 0.5)) : 0;
            if (src.channels == 4)
                o[3] = uint8_t(std::min(255.0, acc[3] / area + 0.5));
        }
    }
    return out;
}

Image8 Flatten(const Image8& src, Rgb background) {
    Image8 out(src.w, src.h, 3);
    const float bg[3] = {background.r * 255.0f, background.g * 255.0f, background.b * 255.0f};
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            const uint8_t* p = src.at(x, y);
            uint8_t* o = out.at(x, y);
            const float a = src.channels == 4 ? float(p[3]) / 255.0f : 1.0f;
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = uint8_t(float(p[ch]) * a + bg[ch] * (1.0f - a) + 0.5f);
        }
    }
    return out;
}

void StrokeSegment(Plane& mask, float x0, float y0, float x1, float y1, float width, float value) {
    const float half = width * 0.5f;
    const float pad = half + 1.0f;
    const int bx0 = std::max(0, int(std::floor(std::min(x0, x1) - pad)));
    const int by0 = std::max(0, int(std::floor(std::min(y0, y1) - pad)));
    const int bx1 = std::min(mask.w - 1, int(std::ceil(std::max(x0, x1) + pad)));
    const int by1 = std::min(mask.h - 1, int(std::ceil(std::max(y0, y1) + pad)));
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // Lines thinner than a pixel fade in intensity instead of breaking up.
    const float cover = width < 1.0f ? width : 1.0f;
    const float h = half < 0.5f ? 0.5f : half;
    for (int y = by0; y <= by1; ++y) {
        float* m = mask.row(y);
        const float py = float(y) + 0.5f;
        for (int x = bx0; x <= bx1; ++x) {
            const float px = float(x) + 0.5f;
            // Nearest point along the segment, held between its ends, which gives round caps. A
            // zero-length segment takes t = 0 and draws a dot.
            float t = len2 > 0.0f ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
            t = Clamp01(t);
            const float ex = px - (x0 + t * dx);
            const float ey = py - (y0 + t * dy);
            const float d = std::sqrt(ex * ex + ey * ey);
            const float c = Clamp01(h + 0.5f - d) * cover * value;
            if (c > m[x])
                m[x] = c;
        }
    }
}

void Spot(Plane& mask, float cx, float cy, float radius, float softness, float value) {
    const float outer = radius + softness * 0.5f + 1.0f;
    const int bx0 = std::max(0, int(std::floor(cx - outer)));
    const int by0 = std::max(0, int(std::floor(cy - outer)));
    const int bx1 = std::min(mask.w - 1, int(std::ceil(cx + outer)));
    const int by1 = std::min(mask.h - 1, int(std::ceil(cy + outer)));
    // The ramp is at least one pixel wide, which also rules out a division by zero. It is centred
    // on the radius: radius 4 and softness 2 give full coverage up to distance 3, half at 4 and
    // none from 5.
    const float soft = softness < 1.0f ? 1.0f : softness;
    for (int y = by0; y <= by1; ++y) {
        float* m = mask.row(y);
        const float dy = float(y) + 0.5f - cy;
        for (int x = bx0; x <= bx1; ++x) {
            const float dx = float(x) + 0.5f - cx;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float c = Clamp01((radius + soft * 0.5f - d) / soft) * value;
            if (c > m[x])
                m[x] = c;
        }
    }
}

} // namespace resgen
