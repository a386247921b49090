// SPDX-License-Identifier: GPL-3.0-or-later
// The border images. Two things matter to the effects: the alpha, which cuts
// the finished picture (0 removes it, 255 keeps it, values between fade it),
// and the colours, which are merged into the paper by soft light, where mid
// grey (128) changes nothing, darker greys darken and lighter greys lighten.
// So every border is mid grey with soft clouds of paper (with no background
// chosen the border itself becomes the paper) and draws its margins, lines
// and scorch marks as departures from that grey.
//
// The photograph lies over the border at its opacity times the vignette, an
// ellipse centred on the picture whose alpha falls off smoothly to nothing at
// (0.95 * fade-out + 0.25) of the picture's width and height from the centre.
// Whatever a border draws where that alpha is not ~0 shows through the
// subject. So a frame's opening is centred on the picture and reaches as far
// as the vignette; mounts, rules, imprints and edge print lie outside it, in
// margins given as fractions of the picture's sides (the vignette scales with
// them), and the presets using such a border fade out within the opening.
// Only damage - a ragged, burnt or worn edge, cracks - lies over the picture.
#include "Catalog.h"
#include "Paper.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace resgen {

namespace {

constexpr float kPi = 3.14159265f;
const Rgb kNeutral{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f};

Canvas Sheet(int w, int h, uint32_t seed) {
    Canvas c(w, h, kNeutral);
    // Soft clouds only: a fine tooth would be lost under the texture's own and cost time and bytes.
    const Plane m = Field(w, h, FieldSpec{3.0f, 5, 0.55f, 1.0f, 1.0f, 8}, seed);
    c.modulate(m, 0.04f);
    return c;
}

// Distance inside a rectangle inset by the given margins with rounded corners
// of radius r: positive inside, negative outside, in pixels.
float InsideRoundRect(float x, float y, float left, float top, float right, float bottom, float r) {
    const float cx = std::clamp(x, left + r, right - r);
    const float cy = std::clamp(y, top + r, bottom - r);
    const float dx = x - cx;
    const float dy = y - cy;
    if ((x < left + r || x > right - r) && (y < top + r || y > bottom - r))
        return r - std::sqrt(dx * dx + dy * dy);
    return std::min(std::min(x - left, right - x), std::min(y - top, bottom - y));
}

// Coverage of an edge at signed distance s: a one-pixel anti-aliased step.
inline float Edge(float s) {
    return Clamp01(s + 0.5f);
}

// Rounded, not dithered: the borders are mostly flat grey, and flat compresses.
Image8 Finish(Canvas& c, uint32_t) {
    return ToImage8(c, true, 0u);
}

// A ragged paper edge: the distance to the sheet's edge pushed in and out by
// noise; a lighter, half-transparent fringe where the paper thins out.
Image8 RaggedEdge(int w, int h, uint32_t seed, float margin, float coarseAmp, float fineAmp, float fringe,
                  float fringeTone, bool tornCorner) {
    Canvas c = Sheet(w, h, seed);
    const float u = Unit(c);
    const Plane coarse = Field(w, h, FieldSpec{float(w) / (140.0f * u), 4, 0.5f, 0.5f, 1.0f, 4}, seed + 2u);
    const Plane fine = Field(w, h, FieldSpec{float(w) / (9.0f * u), 3, 0.55f, 0.0f, 1.0f, 1}, seed + 3u);
    Plane light(w, h);
    const float m = margin * u;
    for (int y = 0; y < h; ++y) {
        const float* cr = coarse.row(y);
        const float* fr = fine.row(y);
        float* ar = c.a.row(y);
        float* lr = light.row(y);
        for (int x = 0; x < w; ++x) {
            const float px = float(x) + 0.5f;
            const float py = float(y) + 0.5f;
            float s = InsideRoundRect(px, py, m, m, float(w) - m, float(h) - m, 4.0f * u);
            if (tornCorner) {
                // The lower right corner torn away along a slanting line.
                const float d = ((float(w) - px) * 0.8f + (float(h) - py) * 0.6f) - 260.0f * u;
                s = std::min(s, d);
            }
            s += cr[x] * coarseAmp * u + fr[x] * fineAmp * u;
            const float f = fringe * u;
            ar[x] = Edge(s) * (0.45f + 0.55f * SmoothStep(0.0f, f, s));
            lr[x] = 1.0f - SmoothStep(0.0f, f * 1.5f, s);
        }
    }
    c.paint(light, Rgb{fringeTone, fringeTone, fringeTone * 0.97f}, 1.0f);
    return Finish(c, seed + 4u);
}

Image8 DeckleEdge(int w, int h) {
    return RaggedEdge(w, h, 11u, 40.0f, 7.0f, 4.0f, 9.0f, 0.72f, false);
}

Image8 TornEdge(int w, int h) {
    return RaggedEdge(w, h, 21u, 70.0f, 26.0f, 6.0f, 14.0f, 0.86f, true);
}

Image8 RoundedCorners(int w, int h) {
    Canvas c = Sheet(w, h, 31u);
    const float u = Unit(c);
    const float m = 14.0f * u;
    const float r = 120.0f * u;
    Plane wear(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* wr = wear.row(y);
        for (int x = 0; x < w; ++x) {
            const float s =
                InsideRoundRect(float(x) + 0.5f, float(y) + 0.5f, m, m, float(w) - m, float(h) - m, r);
            ar[x] = Edge(s);
            wr[x] = 1.0f - SmoothStep(0.0f, 14.0f * u, s); // handled edges go grey
        }
    }
    c.paint(wear, Rgb{0.40f, 0.39f, 0.38f}, 0.6f);
    return Finish(c, 32u);
}

// The wavy "scalloped" cut of mid-century snapshots, with a white margin.
Image8 ScallopedEdge(int w, int h) {
    Canvas c = Sheet(w, h, 41u);
    const float u = Unit(c);
    const float m = 18.0f * u;
    const float amp = 22.0f * u;
    const float marginW = 72.0f * u;
    const int nx = 24;
    const int ny = 18;
    const float px = (float(w) - 2.0f * m) / float(nx);
    const float py = (float(h) - 2.0f * m) / float(ny);
    Plane margin(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* mr = margin.row(y);
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f;
            const float fy = float(y) + 0.5f;
            // Bumps outward, sharp notches between them.
            const float bx = amp * (1.0f - std::fabs(std::sin(kPi * (fx - m) / px)));
            const float by = amp * (1.0f - std::fabs(std::sin(kPi * (fy - m) / py)));
            const float s = std::min(std::min(fy - m - bx, float(h) - m - fy - bx),
                                     std::min(fx - m - by, float(w) - m - fx - by));
            ar[x] = Edge(s);
            const float inner = InsideRoundRect(fx, fy, m + marginW, m + marginW, float(w) - m - marginW,
                                                float(h) - m - marginW, 3.0f * u);
            mr[x] = 1.0f - SmoothStep(-1.0f * u, 1.0f * u, inner);
        }
    }
    c.paint(margin, Rgb{0.86f, 0.85f, 0.82f}, 1.0f);
    return Finish(c, 42u);
}

// A white instant-print frame, deeper below the picture; the opening is
// centred, as the vignette is, so the lower margin stays moderate.
Image8 InstantFrame(int w, int h) {
    Canvas c = Sheet(w, h, 51u);
    const float u = Unit(c);
    const float m = 10.0f * u;
    const float side = 0.05f * float(w);
    const float top = 0.06f * float(h);
    const float bottom = 0.13f * float(h);
    Plane frame(w, h);
    Plane line(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* fr = frame.row(y);
        float* lr = line.row(y);
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f;
            const float fy = float(y) + 0.5f;
            ar[x] = Edge(InsideRoundRect(fx, fy, m, m, float(w) - m, float(h) - m, 22.0f * u));
            const float win = InsideRoundRect(fx, fy, side, top, float(w) - side, float(h) - bottom, 2.0f * u);
            fr[x] = 1.0f - Edge(win);
            // The print's edge, drawn on the frame's side of the opening.
            lr[x] = Clamp01(1.5f * u - std::fabs(win + 1.5f * u));
        }
    }
    c.paint(frame, Rgb{0.90f, 0.89f, 0.86f}, 1.0f);
    c.paint(line, Rgb{0.22f, 0.22f, 0.22f}, 0.8f);
    return Finish(c, 52u);
}

// One frame of 35 mm film with its perforations; the strip runs horizontally.
// From each edge: the edge print, the perforations, then the frame, which is
// drawn taller than a real one so that the photograph's vignette (centred)
// can fade out before it without shrinking to a spot.
Image8 FilmStrip(int w, int h) {
    Canvas c = Sheet(w, h, 61u);
    const float mm = float(h) / 35.0f; // the strip is 35 mm high
    const float frameH = 35.0f - 2.0f * 3.9f;
    const float frameW = std::min(38.0f * mm, float(w) - 2.0f * 3.9f * mm);
    const float left = (float(w) - frameW) * 0.5f;
    const float top = (float(h) - frameH * mm) * 0.5f;
    const float pitch = 4.75f * mm;
    const float holeW = 2.8f * mm;
    const float holeH = 1.98f * mm;
    const float holeR = 0.5f * mm;
    const float holeY0 = 2.4f * mm;
    Plane base(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* br = base.row(y);
        const float fy = float(y) + 0.5f;
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f;
            const float win = InsideRoundRect(fx, fy, left, top, left + frameW, top + frameH * mm, 0.6f * mm);
            br[x] = 1.0f - Edge(win);
            // Perforations, centred on the pitch grid, along both edges.
            const float k = std::floor((fx - 0.5f * pitch) / pitch);
            const float hx = (k + 0.5f) * pitch + 0.5f * pitch;
            float hole = -1e9f;
            for (float hy : {holeY0, float(h) - holeY0})
                hole = std::max(hole, InsideRoundRect(fx, fy, hx - holeW * 0.5f, hy - holeH * 0.5f,
                                                      hx + holeW * 0.5f, hy + holeH * 0.5f, holeR));
            ar[x] = 1.0f - Edge(hole);
        }
    }
    c.paint(base, Rgb{0.10f, 0.09f, 0.09f}, 1.0f);
    // Edge print: frame numbers and arrows, as exposed through the film's
    // rebate, between the edge (0.3 mm) and the perforations (1.4 mm).
    Plane text(w, h);
    const float scale = 0.9f * mm / 7.0f;
    const float bottomY = float(h) - 1.2f * mm;
    DrawText(text, left + 3.0f * mm, bottomY, "14", scale);
    DrawText(text, float(w) * 0.5f, bottomY, "14A", scale);
    DrawText(text, left + frameW - 8.0f * mm, bottomY, "> 15", scale);
    DrawText(text, left + 6.0f * mm, 0.3f * mm, "SAFETY FILM", scale);
    c.paint(text, Rgb{0.62f, 0.58f, 0.50f}, 1.0f);
    return Finish(c, 62u);
}

// A studio mount: dark card, gilt bevelled edge, a window for the print and
// the studio's imprint below it. The window is centred, as the vignette is,
// with deep margins above and below; the imprint sits in the lower one.
Image8 CabinetCard(int w, int h) {
    Canvas c = Sheet(w, h, 71u);
    const float u = Unit(c);
    const float m = 8.0f * u;
    const float side = 0.055f * float(w);
    const float topBottom = 0.09f * float(h);
    Plane card(w, h);
    Plane gilt(w, h);
    Plane emboss(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* cr = card.row(y);
        float* gr = gilt.row(y);
        float* er = emboss.row(y);
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f;
            const float fy = float(y) + 0.5f;
            const float outer = InsideRoundRect(fx, fy, m, m, float(w) - m, float(h) - m, 40.0f * u);
            ar[x] = Edge(outer);
            const float win =
                InsideRoundRect(fx, fy, side, topBottom, float(w) - side, float(h) - topBottom, 8.0f * u);
            cr[x] = 1.0f - Edge(win);
            // Gilt on the bevel of the card's edge and a gilt rule round the window.
            gr[x] = Clamp01(3.0f * u - std::fabs(outer - 6.0f * u)) +
                    Clamp01(2.5f * u - std::fabs(win + 16.0f * u));
            er[x] = Clamp01(2.0f * u - std::fabs(win + 2.0f * u));
        }
    }
    c.paint(card, Rgb{0.22f, 0.20f, 0.18f}, 1.0f);
    c.paint(emboss, Rgb{0.06f, 0.06f, 0.06f}, 0.8f);
    c.paint(gilt, Rgb{0.86f, 0.78f, 0.55f}, 1.0f);
    // Two lines centred in the margin between the gilt rule and the card's edge.
    Plane text(w, h);
    const std::string studio = "PORTRAIT STUDIO";
    const float scale = 5.2f * u;
    const std::string town = "MAIN STREET";
    const float s2 = 3.2f * u;
    const float gap = 8.0f * u;
    const float block = 7.0f * (scale + s2) + gap;
    const float marginTop = float(h) - topBottom + 18.0f * u;
    const float y0 = marginTop + (float(h) - m - marginTop - block) * 0.5f;
    DrawText(text, (float(w) - TextWidth(studio, scale)) * 0.5f, y0, studio, scale);
    DrawText(text, (float(w) - TextWidth(town, s2)) * 0.5f, y0 + 7.0f * scale + gap, town, s2);
    c.paint(text, Rgb{0.82f, 0.74f, 0.52f}, 0.9f);
    return Finish(c, 72u);
}

// Edges scorched: the picture fades out through a charred rim, with a few burnt holes.
Image8 BurntEdges(int w, int h) {
    Canvas c = Sheet(w, h, 81u);
    const float u = Unit(c);
    const Plane n = Field(w, h, FieldSpec{5.0f, 6, 0.6f, 1.2f, 1.0f, 4}, 82u);
    const Plane fine = Field(w, h, FieldSpec{float(w) / (12.0f * u), 3, 0.5f, 0.0f, 1.0f, 1}, 83u);
    Plane chr(w, h);
    Plane scorch(w, h);
    const float shortSide = float(std::min(w, h));
    for (int y = 0; y < h; ++y) {
        const float* nr = n.row(y);
        const float* fr = fine.row(y);
        float* ar = c.a.row(y);
        float* cr = chr.row(y);
        float* sr = scorch.row(y);
        for (int x = 0; x < w; ++x) {
            const float dx = std::min(float(x), float(w - 1 - x));
            const float dy = std::min(float(y), float(h - 1 - y));
            float d = std::min(dx, dy);
            // Corners burn deeper than edge middles.
            d = d * 0.8f + 0.2f * std::sqrt(dx * dy);
            const float s = d - 0.07f * shortSide + nr[x] * 0.045f * shortSide + fr[x] * 4.0f * u;
            ar[x] = SmoothStep(-18.0f * u, 10.0f * u, s);
            cr[x] = 1.0f - SmoothStep(0.0f, 45.0f * u, s);
            sr[x] = 1.0f - SmoothStep(20.0f * u, 170.0f * u, s);
        }
    }
    c.paint(scorch, Rgb{0.34f, 0.25f, 0.17f}, 0.9f);
    c.paint(chr, Rgb{0.04f, 0.03f, 0.03f}, 1.0f);
    return Finish(c, 84u);
}

// A postage stamp: perforation holes bitten out of every edge, a white margin and a frame rule.
Image8 StampPerforation(int w, int h) {
    Canvas c = Sheet(w, h, 91u);
    const float u = Unit(c);
    const float m = 30.0f * u;
    const float r = 20.0f * u;
    const float marginW = 80.0f * u;
    const int nx = 30;
    const int ny = 22;
    const float sx = (float(w) - 2.0f * m) / float(nx);
    const float sy = (float(h) - 2.0f * m) / float(ny);
    Plane margin(w, h);
    Plane rule(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* mr = margin.row(y);
        float* rr = rule.row(y);
        const float fy = float(y) + 0.5f;
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f;
            float s = InsideRoundRect(fx, fy, m, m, float(w) - m, float(h) - m, 0.0f);
            // Nearest hole centre on each edge line.
            const float kx = std::round((fx - m) / sx) * sx + m;
            const float ky = std::round((fy - m) / sy) * sy + m;
            for (float ey : {m, float(h) - m}) {
                const float d = std::sqrt((fx - kx) * (fx - kx) + (fy - ey) * (fy - ey));
                s = std::min(s, d - r);
            }
            for (float ex : {m, float(w) - m}) {
                const float d = std::sqrt((fx - ex) * (fx - ex) + (fy - ky) * (fy - ky));
                s = std::min(s, d - r);
            }
            ar[x] = Edge(s);
            const float inner = InsideRoundRect(fx, fy, m + marginW, m + marginW, float(w) - m - marginW,
                                                float(h) - m - marginW, 0.0f);
            mr[x] = 1.0f - Edge(inner);
            rr[x] = Clamp01(3.0f * u - std::fabs(inner));
        }
    }
    c.paint(margin, Rgb{0.88f, 0.87f, 0.84f}, 1.0f);
    c.paint(rule, Rgb{0.20f, 0.20f, 0.22f}, 0.9f);
    return Finish(c, 92u);
}

// A glass-plate negative with broken-off corners and cracks running in.
Image8 CrackedGlass(int w, int h) {
    Canvas c = Sheet(w, h, 101u);
    const float u = Unit(c);
    Rng rng(0x676C617373ull);
    Plane crack(w, h);
    Plane glint(w, h);
    Plane edge(w, h);
    // Straight-ish fracture paths, each a few segments with small turns.
    auto fracture = [&](float x, float y, float angle, float length, float width) {
        float done = 0.0f;
        while (done < length) {
            const float step = rng.range(20.0f, 70.0f) * u;
            const float nx = x + std::cos(angle) * step;
            const float ny = y + std::sin(angle) * step;
            StrokeSegment(crack, x, y, nx, ny, width, 1.0f);
            StrokeSegment(glint, x + 2.0f * u, y + 2.0f * u, nx + 2.0f * u, ny + 2.0f * u, width * 0.8f,
                          0.8f);
            x = nx;
            y = ny;
            angle += rng.normal() * 0.1f; // glass cracks run nearly straight
            done += step;
        }
    };
    // The broken corners: beyond a line of straight facets across each corner the glass is gone.
    struct Break {
        float cx, cy;              // the corner
        float a, b;                // how far the break reaches along the horizontal and the vertical edge
        std::vector<float> px, py; // facet vertices in corner coordinates, by increasing angle
    };
    Break breaks[3] = {{0.0f, 0.0f, 330.0f * u, 250.0f * u, {}, {}},
                       {float(w), float(h), 420.0f * u, 300.0f * u, {}, {}},
                       {float(w), 0.0f, 140.0f * u, 180.0f * u, {}, {}}};
    for (Break& b : breaks) {
        const int n = 3 + rng.below(3);
        b.px.push_back(b.a);
        b.py.push_back(0.0f);
        for (int i = 1; i <= n; ++i) {
            const float t = (float(i) + rng.range(-0.3f, 0.3f)) / float(n + 1);
            const float ang = t * kPi * 0.5f;
            const float r = Lerp(b.a, b.b, t) * rng.range(0.7f, 1.15f);
            b.px.push_back(std::cos(ang) * r);
            b.py.push_back(std::sin(ang) * r);
        }
        b.px.push_back(0.0f);
        b.py.push_back(b.b);
    }
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* er = edge.row(y);
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f;
            const float fy = float(y) + 0.5f;
            float s = 1e9f;
            for (const Break& b : breaks) {
                const float lx = std::fabs(fx - b.cx);
                const float ly = std::fabs(fy - b.cy);
                const float rho = std::sqrt(lx * lx + ly * ly);
                if (rho > std::max(b.a, b.b) * 1.3f)
                    continue;
                // Where the ray from the corner through the pixel meets the facet line.
                const float dx = rho > 0.0f ? lx / rho : 1.0f;
                const float dy = rho > 0.0f ? ly / rho : 0.0f;
                float reach = 0.0f;
                for (size_t i = 0; i + 1 < b.px.size(); ++i) {
                    const float ex = b.px[i + 1] - b.px[i];
                    const float ey = b.py[i + 1] - b.py[i];
                    const float den = dx * ey - dy * ex;
                    if (std::fabs(den) < 1e-6f)
                        continue;
                    const float t = (b.px[i] * ey - b.py[i] * ex) / den;
                    const float along =
                        ((dx * t - b.px[i]) * ex + (dy * t - b.py[i]) * ey) / (ex * ex + ey * ey);
                    if (t > 0.0f && along >= -1e-4f && along <= 1.0001f) {
                        reach = t;
                        break;
                    }
                }
                s = std::min(s, (rho - reach) * 0.85f);
            }
            const float border = std::min(std::min(fx, float(w) - fx), std::min(fy, float(h) - fy));
            s = std::min(s, border - 6.0f * u);
            ar[x] = Edge(s);
            er[x] = 1.0f - SmoothStep(0.0f, 60.0f * u, border); // dark rebate where the emulsion ends
        }
    }
    for (const Break& b : breaks) {
        const int n = 2 + rng.below(3);
        for (int i = 0; i < n; ++i) {
            // Cracks start at a facet vertex, where the blow's stress met the edge.
            const size_t k = size_t(1 + rng.below(int(b.px.size()) - 2));
            const float sx = b.cx == 0.0f ? b.px[k] : float(w) - b.px[k];
            const float sy = b.cy == 0.0f ? b.py[k] : float(h) - b.py[k];
            const float toCentre = std::atan2(float(h) * 0.5f - sy, float(w) * 0.5f - sx);
            fracture(sx, sy, toCentre + rng.normal() * 0.5f, rng.range(150.0f, 650.0f) * u,
                     rng.range(1.5f, 3.0f) * u);
        }
    }
    fracture(float(w) * 0.62f, float(h) - 6.0f * u, -kPi * 0.5f - 0.3f, 500.0f * u, 2.0f * u);
    c.paint(edge, Rgb{0.30f, 0.30f, 0.32f}, 0.6f);
    c.paint(glint, Rgb{0.85f, 0.86f, 0.88f}, 0.7f);
    c.paint(crack, Rgb{0.08f, 0.08f, 0.09f}, 1.0f);
    return Finish(c, 103u);
}

Image8 DoubleLine(int w, int h) {
    Canvas c = Sheet(w, h, 111u);
    const float u = Unit(c);
    const float m = 12.0f * u;
    Plane lines(w, h);
    Plane mat(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* lr = lines.row(y);
        float* mr = mat.row(y);
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) + 0.5f;
            const float fy = float(y) + 0.5f;
            const float s = InsideRoundRect(fx, fy, m, m, float(w) - m, float(h) - m, 0.0f);
            ar[x] = Edge(s);
            // A narrow mat and its rules, close to the edge, where the vignette has faded out.
            lr[x] = std::max(Clamp01(2.2f * u - std::fabs(s - 44.0f * u)),
                             Clamp01(1.2f * u - std::fabs(s - 54.0f * u)));
            mr[x] = 1.0f - SmoothStep(34.0f * u, 44.0f * u, s);
        }
    }
    c.paint(mat, Rgb{0.80f, 0.79f, 0.76f}, 1.0f);
    c.paint(lines, Rgb{0.15f, 0.15f, 0.15f}, 1.0f);
    return Finish(c, 112u);
}

// An oval cut-out, as in a cameo locket, with a gilt rim and a soft edge.
Image8 OvalCameo(int w, int h) {
    Canvas c = Sheet(w, h, 121u);
    const float u = Unit(c);
    const float rx = float(w) * 0.46f;
    const float ry = float(h) * 0.47f;
    const float cx = float(w) * 0.5f;
    const float cy = float(h) * 0.5f;
    Plane rim(w, h);
    for (int y = 0; y < h; ++y) {
        float* ar = c.a.row(y);
        float* rr = rim.row(y);
        for (int x = 0; x < w; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx;
            const float dy = (float(y) + 0.5f - cy) / ry;
            // Approximate distance to the ellipse in pixels: (1 - normalised radius) times the local radius.
            const float q = std::sqrt(dx * dx + dy * dy);
            const float local = q > 1e-6f ? std::sqrt((dx * rx) * (dx * rx) + (dy * ry) * (dy * ry)) / q : rx;
            const float s = (1.0f - q) * local;
            ar[x] = SmoothStep(-1.0f * u, 10.0f * u, s);
            // The gilt rim on the cut itself, where the photograph is cut away.
            rr[x] = Clamp01(4.0f * u - std::fabs(s - 4.0f * u)) * 0.9f +
                    (1.0f - SmoothStep(0.0f, 30.0f * u, s)) * 0.3f;
        }
    }
    c.paint(rim, Rgb{0.84f, 0.76f, 0.52f}, 1.0f);
    return Finish(c, 122u);
}

Resource Border(const char* name, Image8 (*draw)(int, int), bool scrambled = false,
                Resource::Portrait portrait = Resource::Portrait::None) {
    Resource r;
    r.portrait = portrait;
    r.folder = "OldBorders";
    r.name = name;
    r.w = 2400;
    r.h = 1800;
    r.kind = Kind::Border;
    r.scrambled = scrambled;
    r.draw = draw;
    return r;
}

} // namespace

std::vector<Resource> BorderResources() {
    Resource none;
    none.folder = "OldBorders";
    none.name = "a-none.png";
    none.w = 240;
    none.h = 180;
    none.kind = Kind::None;
    none.scalable = false;
    // Opaque mid grey: neutral under soft light and cuts nothing, should it ever be applied.
    none.draw = [](int w, int h) { return FlatPicture(w, h, kNeutral, true); };
    return {
        none,
        Border("burnt-edges.png", BurntEdges),
        Border("cabinet-card.png", CabinetCard, false, Resource::Portrait::Redrawn),
        Border("cracked-glass.png", CrackedGlass),
        Border("deckle-edge.png", DeckleEdge),
        Border("double-line.png", DoubleLine),
        Border("film-strip.png", FilmStrip, true, Resource::Portrait::Rotated),
        Border("instant-frame.png", InstantFrame, false, Resource::Portrait::Redrawn),
        Border("oval-cameo.png", OvalCameo),
        Border("rounded-corners.png", RoundedCorners),
        Border("scalloped-edge.png", ScallopedEdge, false, Resource::Portrait::Rotated),
        Border("stamp-perforation.png", StampPerforation, true, Resource::Portrait::Rotated),
        Border("torn-edge.png", TornEdge),
    };
}

} // namespace resgen
