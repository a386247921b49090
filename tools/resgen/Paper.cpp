// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace resgen {

namespace {

// Ages a sheet of paper drawn on a canvas. PaperBase multiplies in the sheet's own texture; the
// Add functions build masks from noise, distances, strokes or spots and then blend them into the
// colours, so the order of calls decides what lies over what. Many pixel lengths are scaled by
// Unit(c), and some counts by SheetShare(c). Functions that take an Rng advance the caller's
// generator, so a draw added, removed or moved changes whatever is drawn after it. Functions that
// take a seed and need several noise layers add a different offset for each.
constexpr float kPi = 3.14159265f;

// A random-walk path: a fibre, a hair or a scratch.
void Walk(Plane& mask, float x, float y, float angle, float length, float step, float curl, float width,
          float value, Rng& rng) {
    // The path is made of whole steps, so it can run past length: length 5 with step 2 draws three
    // segments. step must be above zero or the loop does not end. curl scales the random turn, in
    // radians, made after each segment.
    float done = 0.0f;
    while (done < length) {
        const float nx = x + std::cos(angle) * step;
        const float ny = y + std::sin(angle) * step;
        StrokeSegment(mask, x, y, nx, ny, width, value);
        x = nx;
        y = ny;
        angle += rng.normal() * curl;
        done += step;
    }
}

} // namespace

// Three layers, from coarse to fine, each multiply the brightness. The offsets 101 and 202 give
// them different noise; with one shared seed their patterns could line up.
void PaperBase(Canvas& c, const PaperLook& look, uint32_t seed) {
    const float u = Unit(c);
    // Large clouds: computed on a grid 8 times coarser, warped so they read as stains of age, not noise.
    FieldSpec mottle{look.mottleCells, 6, 0.55f, 1.1f, 1.0f, 8};
    const Plane m = Field(c.w, c.h, mottle, seed);
    // The tint weights the strength per channel, so the clouds shift the hue as well as the
    // brightness when its channels differ.
    c.modulateColour(m, {look.mottle * look.mottleTint.r, look.mottle * look.mottleTint.g,
                         look.mottle * look.mottleTint.b});
    // Formation: the flocs of fibre seen in every sheet, a few millimetres across.
    FieldSpec flocs{float(c.w) / (60.0f * u), 3, 0.5f, 0.0f, 1.0f, 2};
    const Plane f = Field(c.w, c.h, flocs, seed + 101u);
    c.modulate(f, look.cloud);
    // Surface tooth at full resolution.
    FieldSpec tooth{float(c.w) / (look.grainCells * u), 2, 0.45f, 0.0f, 1.0f, 1};
    const Plane t = Field(c.w, c.h, tooth, seed + 202u);
    c.modulate(t, look.grain);
}

void AddFibres(Canvas& c, const FibreLook& look, Rng& rng) {
    const float u = Unit(c);
    // Fibres are sorted into four masks, dark or light and surface or embedded, so that the
    // embedded ones can be blurred and each group blended once, however many fibres it holds.
    Plane dark(c.w, c.h);
    Plane light(c.w, c.h);
    Plane darkSoft(c.w, c.h);
    Plane lightSoft(c.w, c.h);
    // count is scaled by the canvas's share of a sheet and truncated, so a small canvas may get no
    // fibres at all.
    const int n = int(float(look.count) * SheetShare(c));
    for (int i = 0; i < n; ++i) {
        const float x = rng.range(0.0f, float(c.w));
        const float y = rng.range(0.0f, float(c.h));
        const float len = rng.range(look.minLength, look.maxLength) * u;
        const float angle = rng.range(0.0f, 2.0f * kPi);
        const float width = look.width * u * rng.range(0.5f, 1.3f);
        const float v = rng.uniform();
        // Squaring the draw makes faint fibres more common than strong ones: a draw of 0.5 gives
        // 0.2 + 0.8 * 0.25 = 0.4, and only draws near 1 approach full value.
        const float value = 0.2f + 0.8f * v * v;
        const bool isLight = rng.chance(look.lightShare);
        const bool soft = rng.chance(look.embedded);
        Plane& target = isLight ? (soft ? lightSoft : light) : (soft ? darkSoft : dark);
        Walk(target, x, y, angle, len, 2.0f * u, look.curl, width * (soft ? 1.6f : 1.0f), value, rng);
    }
    // Embedded fibres show through the surface blurred; a blur of two pixels also keeps their value.
    const int r = std::max(1, int(1.5f * u + 0.5f));
    Blur(darkSoft, r);
    Blur(lightSoft, r);
    // Blurring spreads a fibre and lowers its peak, and the embedded masks get the larger factor,
    // 1.3 against 0.8. Surface fibres are blended last so that they lie over the embedded ones.
    c.dye(darkSoft, look.darkTint, look.darkAmount * 1.3f);
    c.paint(lightSoft, look.lightColour, look.lightAmount * 1.3f);
    c.dye(dark, look.darkTint, look.darkAmount * 0.8f);
    c.paint(light, look.lightColour, look.lightAmount * 0.8f);
}

void AddEdgeToning(Canvas& c, float width, float amount, Rgb tint, uint32_t seed) {
    // width is a fraction of the shorter side, so the toned margin is equally deep on all four
    // edges and keeps its proportion at other canvas sizes.
    const float shortSide = float(std::min(c.w, c.h));
    FieldSpec ragged{5.0f, 6, 0.6f, 1.0f, 1.0f, 4};
    const Plane n = Field(c.w, c.h, ragged, seed);
    Plane mask(c.w, c.h);
    for (int y = 0; y < c.h; ++y) {
        const float* nr = n.row(y);
        float* mr = mask.row(y);
        const float dy = std::min(float(y), float(c.h - 1 - y));
        for (int x = 0; x < c.w; ++x) {
            const float dx = std::min(float(x), float(c.w - 1 - x));
            const float d = std::min(dx, dy) / shortSide;
            // The noise moves the distance and so makes the margin ragged. With width 0.1, a
            // shorter side of 1000 and no noise, a pixel 50 from the edge has d = 0.05, halfway,
            // so e is 0.5 and the mask 0.25. The squaring keeps the tone close to the edge.
            const float e = 1.0f - SmoothStep(0.0f, width, d + nr[x] * width * 0.28f);
            mr[x] = e * e;
        }
    }
    c.dye(mask, tint, amount);
}

void AddFoxing(Canvas& c, int count, float maxRadius, float amount, Rng& rng) {
    const float u = Unit(c);
    FieldSpec clusters{4.0f, 4, 0.5f, 0.8f, 1.0f, 16};
    const Plane where = Field(c.w, c.h, clusters, uint32_t(rng.next()));
    Plane core(c.w, c.h);
    Plane halo(c.w, c.h);
    const int n = int(float(count) * SheetShare(c));
    // Draws can be refused below, so the number of tries is capped at 20 per wanted spot. The loop
    // then ends even where the field refuses nearly everything, with fewer spots than asked for.
    for (int placed = 0, tries = 0; placed < n && tries < n * 20; ++tries) {
        const float x = rng.range(0.0f, float(c.w));
        const float y = rng.range(0.0f, float(c.h));
        // Spots gather where the paper took up damp: keep the draw with a probability from the field.
        const float p = SmoothStep(-0.3f, 1.6f, where.sample(x, y));
        // The added 0.03 lets a few stray spots land where the field gives p = 0.
        if (!rng.chance(p * p + 0.03f))
            continue;
        ++placed;
        // Mostly pin-pricks, some larger: radius falls off as a power of a uniform draw.
        const float s = rng.uniform();
        // With maxRadius 8, a draw of 0.5 gives 0.8 + 8 * 0.125 = 1.8 units, and only a draw near
        // 1 comes close to 8.8.
        const float r = (0.8f + maxRadius * s * s * s) * u;
        const float value = rng.range(0.45f, 1.0f);
        const int blobs = 2 + rng.below(4);
        // Several small spots scattered around the centre merge into one irregular shape. They
        // share one value, and Spot keeps the larger coverage, so overlaps do not darken.
        for (int b = 0; b < blobs; ++b) {
            const float ox = rng.normal() * r * 0.45f;
            const float oy = rng.normal() * r * 0.45f;
            Spot(core, x + ox, y + oy, r * rng.range(0.4f, 0.8f), r * 0.5f + 0.8f * u, value);
        }
        // Only spots above 2.5 units get a halo, so the pin-pricks stay crisp.
        if (r > 2.5f * u)
            Spot(halo, x, y, r * rng.range(1.8f, 3.0f), r * 2.0f, value * 0.5f);
    }
    c.dye(halo, Rgb{0.93f, 0.80f, 0.62f}, amount * 0.7f);
    c.dye(core, Rgb{0.66f, 0.42f, 0.24f}, amount);
}

void AddTideStain(Canvas& c, float cx, float cy, float radius, float amount, Rgb tint, Rng& rng) {
    const float u = Unit(c);
    const float rx = radius * rng.range(0.8f, 1.25f);
    const float ry = radius * rng.range(0.7f, 1.1f);
    // Half a turn covers every orientation, because an ellipse looks the same after 180 degrees.
    const float rot = rng.range(0.0f, kPi);
    const float cs = std::cos(rot);
    const float sn = std::sin(rot);
    const uint32_t seed = uint32_t(rng.next());
    const float pad = radius * 1.6f;
    const int x0 = std::max(0, int(cx - pad));
    const int y0 = std::max(0, int(cy - pad));
    const int x1 = std::min(c.w - 1, int(cx + pad));
    const int y1 = std::min(c.h - 1, int(cy + pad));
    // A stain whose box misses the sheet stops here, before the draw for spacing, so it takes
    // fewer values from rng than one that is drawn.
    if (x1 <= x0 || y1 <= y0)
        return;
    // The blot's outline: a warped noise field over the stain's box.
    const int bw = x1 - x0 + 1;
    const int bh = y1 - y0 + 1;
    FieldSpec outline{float(bw) / (radius * 0.9f), 5, 0.55f, 0.9f, 1.0f, 4};
    // The field covers only the stain's box, which is why its rows and columns are read with y0
    // and x0 subtracted.
    const Plane n = Field(bw, bh, outline, seed);
    Plane mask(c.w, c.h);
    const float rimIn = 9.0f * u;  // the tide line fades inward over this many pixels
    const float rimOut = 0.9f * u; // and stops sharply outside
    const float spacing = radius * rng.range(0.12f, 0.2f);
    for (int y = y0; y <= y1; ++y) {
        float* mr = mask.row(y);
        const float* nr = n.row(y - y0);
        for (int x = x0; x <= x1; ++x) {
            const float dx = float(x) - cx;
            const float dy = float(y) - cy;
            const float ex = (dx * cs + dy * sn) / rx;
            const float ey = (-dx * sn + dy * cs) / ry;
            const float de = std::sqrt(ex * ex + ey * ey);
            // Signed and approximate: de is 1 on the ellipse, so without noise a radius of 200 and
            // de = 0.5 give 100 pixels inside. Negative values lie outside.
            const float s = (1.0f - de + nr[x - x0] * 0.13f) * radius; // pixels inside the rim
            float v;
            if (s < 0.0f) {
                v = std::exp(s / rimOut);
            } else {
                v = std::exp(-s / rimIn);
                // Earlier, fainter tide lines where the stain dried back in stages.
                const float k = s / spacing;
                // frac returns to 0 at each whole k, so a line starts sharply there and fades
                // inward. The test on k keeps the lines at 1, 2 and 3, with strengths 0.35 / 2,
                // 0.35 / 3 and 0.35 / 4.
                const float frac = k - std::floor(k);
                if (k > 0.5f && k < 3.5f)
                    v += 0.35f * std::exp(-frac * spacing / (rimIn * 0.6f)) / (1.0f + k);
                // The sum can reach 1.22 at the rim; dye clamps it after multiplying by the
                // amount.
                v += 0.22f; // the wash inside the blot
            }
            mr[x] = v;
        }
    }
    c.dye(mask, tint, amount);
}

void AddCoffeeRing(Canvas& c, float cx, float cy, float radius, float amount, Rng& rng) {
    const float u = Unit(c);
    const uint32_t seed = uint32_t(rng.next());
    const float pad = radius * 1.3f;
    const int x0 = std::max(0, int(cx - pad));
    const int y0 = std::max(0, int(cy - pad));
    const int x1 = std::min(c.w - 1, int(cx + pad));
    const int y1 = std::min(c.h - 1, int(cy + pad));
    if (x1 <= x0 || y1 <= y0)
        return;
    Plane mask(c.w, c.h);
    const float rimW = radius * 0.035f;
    const float arcPhase = rng.range(0.0f, 10.0f);
    // The cup's rim wobbles a little and did not touch everywhere: both depend
    // only on the direction from the centre, so they are tabulated by angle.
    constexpr int kSteps = 2048;
    // One entry more than kSteps, because atan2 can return pi itself, which maps to index kSteps.
    std::vector<float> wobble(kSteps + 1);
    std::vector<float> printed(kSteps + 1);
    for (int i = 0; i <= kSteps; ++i) {
        const float a = float(i) * (2.0f * kPi / float(kSteps)) - kPi;
        const float ax = std::cos(a);
        const float ay = std::sin(a);
        // The noise is read along a circle, so the values at -pi and pi meet and the ring shows no
        // seam. arcPhase moves that circle to another part of the noise.
        wobble[size_t(i)] = Fbm(ax * 1.5f + arcPhase, ay * 1.5f, 3, 0.5f, seed) * radius * 0.05f;
        printed[size_t(i)] =
            SmoothStep(-0.25f, 0.2f, Fbm(ax * 1.1f + arcPhase, ay * 1.1f + 3.0f, 3, 0.5f, seed + 1u));
    }
    for (int y = y0; y <= y1; ++y) {
        float* mr = mask.row(y);
        for (int x = x0; x <= x1; ++x) {
            const float dx = float(x) - cx;
            const float dy = float(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Turns the angle into a table index: a pixel straight to the right of the centre has
            // angle 0 and reads entry 1024, the middle of the table.
            const int k =
                std::clamp(int((std::atan2(dy, dx) + kPi) * (float(kSteps) / (2.0f * kPi))), 0, kSteps);
            const float wob = wobble[size_t(k)];
            const float print = printed[size_t(k)];
            // Positive inside the wobbling rim. The rim fades over about one unit outside but over
            // 3.5 percent of the radius inside, 7 pixels at radius 200. The faint wash is not
            // multiplied by print, so it remains where the rim has gaps.
            const float s = radius + wob - d;
            float v;
            if (s < 0.0f)
                v = std::exp(s / (1.0f * u)) * print;
            else
                v = std::exp(-s / rimW) * print +
                    0.10f * SmoothStep(0.0f, rimW * 3.0f, s) *
                        (0.6f +
                         0.4f * Fbm(float(x) / radius * 3.0f, float(y) / radius * 3.0f, 3, 0.5f, seed + 2u));
            mr[x] = v;
        }
    }
    // Splashes beside the ring.
    const int drops = 3 + rng.below(8);
    for (int i = 0; i < drops; ++i) {
        const float a = rng.range(0.0f, 2.0f * kPi);
        const float d = radius * rng.range(1.02f, 1.25f);
        const float r = rng.range(1.5f, 7.0f) * u;
        Spot(mask, cx + std::cos(a) * d, cy + std::sin(a) * d, r, 1.5f * u, rng.range(0.4f, 0.9f));
    }
    c.dye(mask, Rgb{0.66f, 0.47f, 0.30f}, amount);
}

void AddFold(Canvas& c, float x, float y, float angle, float amount, Rng& rng) {
    const float u = Unit(c);
    // (nx, ny) points across the fold and (tx, ty) along it. (x, y) is just one point on the line,
    // which runs over the whole sheet.
    const float nx = -std::sin(angle);
    const float ny = std::cos(angle);
    const float tx = std::cos(angle);
    const float ty = std::sin(angle);
    const uint32_t seed = uint32_t(rng.next());
    const float band = 40.0f * u;
    const float shade = 14.0f * u * rng.range(0.7f, 1.4f);
    // All but the cracked specks depends only on the position along the fold:
    // tabulated per pixel of length (a fold is at most the diagonal long).
    const int reach = int(std::sqrt(float(c.w) * float(c.w) + float(c.h) * float(c.h))) + 2;
    std::vector<float> wander(size_t(2 * reach + 1));
    std::vector<float> strength(size_t(2 * reach + 1));
    for (int i = -reach; i <= reach; ++i) {
        const float along = float(i);
        // Folds by hand are never straight: a slow wander plus a fine jitter.
        wander[size_t(i + reach)] = Fbm(along / (300.0f * u), 0.5f, 3, 0.5f, seed) * 10.0f * u +
                                    GradientNoise(along / (6.0f * u), 1.5f, seed + 3u) * 1.2f * u;
        strength[size_t(i + reach)] =
            0.6f + 0.4f * SmoothStep(-0.5f, 0.5f, Fbm(along / (200.0f * u), 2.5f, 3, 0.5f, seed + 5u));
    }
    Plane lightM(c.w, c.h);
    Plane darkM(c.w, c.h);
    Plane crease(c.w, c.h);
    Plane chips(c.w, c.h);
    for (int py = 0; py < c.h; ++py) {
        float* lr = lightM.row(py);
        float* dr = darkM.row(py);
        float* cr = crease.row(py);
        float* kr = chips.row(py);
        for (int px = 0; px < c.w; ++px) {
            const float dx = float(px) - x;
            const float dy = float(py) - y;
            const float t = dx * nx + dy * ny;
            // Skips pixels too far away to matter. The extra 12 units leave room for the wander,
            // whose two terms are scaled by 10 and 1.2 units.
            if (t > band + 12.0f * u || t < -band - 12.0f * u)
                continue;
            // The clamp keeps the index inside the tables when (x, y) lies off the sheet and the
            // distance along the fold exceeds the diagonal. With reach 5000, position -3.4 reads
            // entry 4997.
            const int k = std::clamp(int(std::lround(dx * tx + dy * ty)), -reach, reach) + reach;
            const float s = t + wander[size_t(k)];
            const float st = strength[size_t(k)];
            // One side of the fold catches light and the other falls into a narrower shadow, as
            // each pixel gets only one of the two.
            if (s > 0.0f)
                lr[px] = std::exp(-s / shade) * st;
            else
                dr[px] = std::exp(s / (shade * 0.6f)) * st;
            cr[px] = std::exp(-(s * s) / (2.0f * u * u)) * st;
            // Surface cracked off along the ridge, showing the paper's white body.
            const float near = std::exp(-(s * s) / (12.0f * u * u));
            // Below this limit, about 7.4 units from the ridge, the noise is not worked out, as
            // its result would hardly show.
            if (near > 0.01f) {
                const float g = GradientNoise(float(px) / (2.0f * u), float(py) / (2.0f * u), seed + 7u);
                kr[px] = near * SmoothStep(0.18f, 0.35f, g) * st;
            }
        }
    }
    // The chips are painted last. Dyeing the crease after them would darken the white they are
    // meant to show.
    c.paint(lightM, Rgb{1.0f, 0.99f, 0.96f}, 0.22f * amount);
    c.dye(darkM, Rgb{0.80f, 0.74f, 0.66f}, 0.7f * amount);
    c.dye(crease, Rgb{0.55f, 0.47f, 0.38f}, 0.85f * amount);
    c.paint(chips, Rgb{0.97f, 0.96f, 0.92f}, 0.9f * amount);
}

void AddScratches(Canvas& c, int count, float amount, Rng& rng) {
    const float u = Unit(c);
    Plane light(c.w, c.h);
    Plane dark(c.w, c.h);
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0.0f, float(c.w));
        float y = rng.range(0.0f, float(c.h));
        float angle = rng.range(0.0f, 2.0f * kPi);
        const float len = rng.range(0.05f, 0.5f) * float(c.w);
        const float width = rng.range(0.8f, 2.4f) * u;
        // A fixed turn per step, in radians, bends the whole scratch into a long arc; the small
        // random turn added at each step only roughens it.
        const float bend = rng.normal() * 0.0015f;
        Plane& target = rng.chance(0.8f) ? light : dark;
        const float step = 3.0f * u;
        const uint32_t seed = uint32_t(rng.next());
        for (float done = 0.0f; done < len; done += step) {
            const float nx = x + std::cos(angle) * step;
            const float ny = y + std::sin(angle) * step;
            // Pressure varies along the stroke, sometimes lifting off entirely.
            const float pressure = SmoothStep(-0.2f, 0.35f, Fbm(done / (80.0f * u), 0.0f, 3, 0.5f, seed));
            // Where the pressure is zero nothing is drawn, but the position still moves on, so the
            // scratch resumes further along the same path.
            if (pressure > 0.0f)
                StrokeSegment(target, x, y, nx, ny, width, pressure);
            x = nx;
            y = ny;
            angle += bend + rng.normal() * 0.004f;
        }
    }
    c.paint(light, Rgb{0.97f, 0.96f, 0.93f}, 0.65f * amount);
    c.dye(dark, Rgb{0.45f, 0.40f, 0.35f}, 0.6f * amount);
}

void AddDust(Canvas& c, int specks, int hairs, float amount, Rng& rng) {
    const float u = Unit(c);
    Plane dark(c.w, c.h);
    Plane light(c.w, c.h);
    const float area = SheetShare(c);
    const int ns = int(float(specks) * area);
    for (int i = 0; i < ns; ++i) {
        const float s = rng.uniform();
        // The fourth power keeps most specks tiny: a draw of 0.5 gives 0.4 + 2.6 * 0.0625, about
        // 0.56 units, against 3.0 at the top.
        const float r = (0.4f + 2.6f * s * s * s * s) * u;
        Plane& target = rng.chance(0.75f) ? dark : light;
        Spot(target, rng.range(0.0f, float(c.w)), rng.range(0.0f, float(c.h)), r, 0.8f * u,
             rng.range(0.5f, 1.0f));
    }
    // Rounded, unlike the specks, because hair counts can be small: one hair at a share of 0.6
    // stays one instead of becoming none.
    const int nh = int(float(hairs) * area + 0.5f);
    for (int i = 0; i < nh; ++i) {
        Walk(dark, rng.range(0.0f, float(c.w)), rng.range(0.0f, float(c.h)), rng.range(0.0f, 2.0f * kPi),
             rng.range(40.0f, 160.0f) * u, 2.0f * u, 0.25f, rng.range(0.8f, 1.6f) * u, rng.range(0.6f, 1.0f),
             rng);
    }
    c.dye(dark, Rgb{0.30f, 0.27f, 0.24f}, 0.8f * amount);
    c.paint(light, Rgb{0.98f, 0.98f, 0.96f}, 0.8f * amount);
}

void AddSilvering(Canvas& c, float width, float amount, uint32_t seed) {
    const float shortSide = float(std::min(c.w, c.h));
    FieldSpec front{6.0f, 6, 0.6f, 1.4f, 1.0f, 4};
    const Plane n = Field(c.w, c.h, front, seed);
    FieldSpec sheenSpec{14.0f, 5, 0.6f, 0.8f, 1.0f, 4};
    const Plane sheen = Field(c.w, c.h, sheenSpec, seed + 9u);
    Plane mask(c.w, c.h);
    Plane glint(c.w, c.h);
    for (int y = 0; y < c.h; ++y) {
        const float* nr = n.row(y);
        const float* sr = sheen.row(y);
        float* mr = mask.row(y);
        float* gr = glint.row(y);
        const float dy = std::min(float(y), float(c.h - 1 - y));
        for (int x = 0; x < c.w; ++x) {
            const float dx = std::min(float(x), float(c.w - 1 - x));
            // Rounded inner front: corners silver more than the middle of the edges.
            const float ax = SmoothStep(width * shortSide * 1.2f, 0.0f, dx);
            const float ay = SmoothStep(width * shortSide * 1.2f, 0.0f, dy);
            // Combines the two edges like independent chances. Where both are 0.5 the result is
            // 0.75, which the next step turns into full silver; beside a single edge it is 0.5,
            // which gives half.
            const float e = 1.0f - (1.0f - ax) * (1.0f - ay);
            const float m = SmoothStep(0.25f, 0.75f, e + nr[x] * 0.22f);
            mr[x] = m * (0.55f + 0.45f * SmoothStep(-1.5f, 1.5f, sr[x]));
            // Glints appear only where the sheen field is above 0.6, and multiplying by m confines
            // them to the silvered area.
            gr[x] = m * SmoothStep(0.6f, 2.2f, sr[x]);
        }
    }
    c.paint(mask, Rgb{0.58f, 0.59f, 0.61f}, amount * 0.7f);
    c.paint(glint, Rgb{0.84f, 0.85f, 0.86f}, amount * 0.55f);
}

void AddCrackle(Canvas& c, float cellSize, float amount, uint32_t seed) {
    const float u = Unit(c);
    const float cell = cellSize * u;
    Plane crack(c.w, c.h);
    Plane lift(c.w, c.h);
    Plane tone(c.w, c.h);
    // The primary cracks use cells 3.2 times as large, with their own warps and seed, so they do
    // not follow the fine network.
    const float big = cell * 3.2f;
    // The warps are smooth over a cell: computed on a grid four times coarser and sampled.
    const Plane warpX = NoisePlane(c.w, c.h, cell * 0.8f, 4, seed + 1u);
    const Plane warpY = NoisePlane(c.w, c.h, cell * 0.8f, 4, seed + 2u);
    const Plane bigX = NoisePlane(c.w, c.h, big * 0.7f, 8, seed + 4u);
    const Plane bigY = NoisePlane(c.w, c.h, big * 0.7f, 8, seed + 5u);
    for (int y = 0; y < c.h; ++y) {
        float* cr = crack.row(y);
        float* lr = lift.row(y);
        float* tr = tone.row(y);
        for (int x = 0; x < c.w; ++x) {
            const float sx = float(x) + 0.5f;
            const float sy = float(y) + 0.5f;
            // A warp of a third of a cell bends the straight cell walls into crack-like paths.
            const float wx = float(x) / cell + 0.35f * warpX.sample(sx, sy);
            const float wy = float(y) / cell + 0.35f * warpY.sample(sx, sy);
            float f1, f2;
            uint32_t id;
            Cellular(wx, wy, seed, f1, f2, id);
            const float edge = (f2 - f1) * cell; // pixels to the nearest wall
            // f2 - f1 is zero where two cells are equally near, so the value is 1 on a wall and
            // drops to about 0.29 one unit away.
            float v = std::exp(-(edge * edge) / (0.8f * u * u));
            // A pale band beside the crack: it starts at 1 unit, is strongest at 2.5 and is gone
            // by 7.
            lr[x] = SmoothStep(1.0f * u, 2.5f * u, edge) * (1.0f - SmoothStep(2.5f * u, 7.0f * u, edge));
            // The low byte of the cell's id gives the whole cell one value from -0.5 to 0.5, which
            // at amount 1 changes its brightness by at most 2.5 percent.
            tr[x] = float(id & 0xFFu) * (1.0f / 255.0f) - 0.5f;
            // The primary network: wider, fewer cells.
            const float bx = float(x) / big + 0.3f * bigX.sample(sx, sy);
            const float by = float(y) / big + 0.3f * bigY.sample(sx, sy);
            float g1, g2;
            uint32_t gid;
            Cellular(bx, by, seed + 11u, g1, g2, gid);
            const float bedge = (g2 - g1) * big;
            // Taking the larger value keeps crossings of the two networks from adding up.
            v = std::max(v, std::exp(-(bedge * bedge) / (2.2f * u * u)));
            cr[x] = v;
        }
    }
    c.modulate(tone, 0.05f * amount);
    c.paint(lift, Rgb{0.95f, 0.93f, 0.88f}, 0.10f * amount);
    c.dye(crack, Rgb{0.42f, 0.36f, 0.30f}, 0.75f * amount);
}

void AddGrime(Canvas& c, float cells, float coverage, float amount, Rgb tint, uint32_t seed) {
    FieldSpec shape{cells, 6, 0.6f, 1.5f, 1.0f, 4};
    Plane n = Field(c.w, c.h, shape, seed);
    // coverage 0..1 moves the threshold: 0.2 leaves a few blotches, 0.6 most of the sheet.
    const float threshold = 1.2f - 2.4f * coverage;
    // A soft body plus a darker rim where the blotch stopped spreading: the
    // rim is what makes a blotch read as a stain and not as smoke.
    for (float& v : n.v) {
        const float e = (v - threshold) * (1.0f / 0.14f);
        v = SmoothStep(threshold - 0.5f, threshold + 1.3f, v) * 0.8f + 0.45f * std::exp(-e * e);
    }
    c.dye(n, tint, amount);
}

} // namespace resgen
