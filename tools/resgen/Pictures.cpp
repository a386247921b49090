// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser's pictures and the application icon. The category
// tiles and the icon show one small painted scene (sky, low sun, hills)
// toned the way each effect tones a photograph.
#include "Catalog.h"
#include "Paper.h"
#include "Text.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// Brightness 0..1 of the scene at (u, v), both 0..1, v downward.
float SceneLight(float u, float v) {
    // Sky: brighter toward the horizon and around the sun.
    float l = 0.55f + 0.35f * v;
    // The sun sits at (0.68, 0.40). Scaling the vertical offset by 1.3 flattens it: the disc of
    // 0.075 reaches that share of the width to each side but only about 0.058 of the height.
    const float sx = u - 0.68f;
    const float sy = (v - 0.40f) * 1.3f;
    const float d = std::sqrt(sx * sx + sy * sy);
    // The glow falls to about a third at d = 0.14. At the rim of the disc it still adds about 0.38
    // to a sky of roughly 0.69, so the sum passes 1 and relies on the clamp at the end.
    l += 0.5f * std::exp(-d * d / 0.02f);
    if (d < 0.075f)
        l = 1.0f;
    l += 0.05f * Fbm(u * 3.0f, v * 8.0f, 3, 0.5f, 5u); // streaks of cloud
    // Both ridge heights fix the second noise coordinate, so they vary with u alone and each gives
    // one continuous skyline.
    const float far = 0.56f + 0.05f * Fbm(u * 3.0f, 0.5f, 4, 0.5f, 7u);
    const float near = 0.70f + 0.07f * Fbm(u * 2.0f + 4.0f, 1.5f, 4, 0.5f, 9u);
    if (v > far)
        l = 0.42f + 0.1f * (v - far);
    // Later layers overwrite earlier ones: far hill, near hill, then the tree. Swapping the two
    // hill tests would let the far hill cover the near one, since points below the near ridge are
    // normally below the far one too.
    if (v > near)
        l = 0.18f + 0.12f * Fbm(u * 30.0f, v * 30.0f, 2, 0.5f, 11u);
    // A lone tree on the near hill.
    const float tx = (u - 0.27f) / 0.055f;
    // The crown is an ellipse centred on (0.27, 0.60). The trunk runs from that centre to 0.02
    // below the near ridge, so it stays rooted whatever height the noise gives the hill there.
    const float ty = (v - 0.60f) / 0.07f;
    if (tx * tx + ty * ty < 1.0f || (std::fabs(u - 0.27f) < 0.008f && v > 0.6f && v < near + 0.02f))
        l = 0.12f;
    return Clamp01(l);
}

// Black - colour - white ramp of a brightness, as the effects recolour.
Rgb Tone(float l, Rgb colour) {
    // The two halves meet at the pure colour: 0.25 gives half of it, 0.5 the colour itself from
    // either side, and 0.75 lies halfway to white.
    if (l <= 0.5f)
        return Mix({0.0f, 0.0f, 0.0f}, colour, l * 2.0f);
    return Mix(colour, {1.0f, 1.0f, 1.0f}, (l - 0.5f) * 2.0f);
}

// Paints the scene into a canvas region, 2 x 2 samples per pixel.
void PaintScene(Canvas& c, int x0, int y0, int w, int h, Rgb colour, float glow) {
    // The region is not clipped here, so x0 + w and y0 + h must stay within the canvas. The scene
    // is stretched to fill w x h, whatever their ratio.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float l = 0.0f;
            for (int s = 0; s < 4; ++s) {
                // Bit 0 of s picks the column and bit 1 the row, at 0.25 or 0.75 of the pixel; s =
                // 2 samples (0.25, 0.75).
                const float u = (float(x) + 0.25f + 0.5f * float(s & 1)) / float(w);
                const float v = (float(y) + 0.25f + 0.5f * float(s >> 1)) / float(h);
                l += SceneLight(u, v) * 0.25f;
            }
            // The soft vignette of the effects.
            const float du = (float(x) + 0.5f) / float(w) - 0.5f;
            const float dv = (float(y) + 0.5f) / float(h) - 0.5f;
            // The squared distance reaches almost 0.5 in the corners, so a glow of 0.6 leaves
            // about 0.4 of the light there and a glow of 1 takes it nearly to black. A glow above
            // 1 would turn the factor negative.
            const float vig = 1.0f - glow * (du * du + dv * dv) * 2.0f;
            const Rgb t = Tone(l * vig, colour);
            c.r.row(y0 + y)[x0 + x] = t.r;
            c.g.row(y0 + y)[x0 + x] = t.g;
            c.b.row(y0 + y)[x0 + x] = t.b;
        }
    }
}

// Darkens a strip along the bottom, then centres the text on it. The strip comes first so that it
// does not dim the letters; at scale 2 it is 18 pixels high and must fit within the canvas.
void Caption(Canvas& c, const std::string& text, float scale) {
    Plane band(c.w, c.h);
    const int bandH = int(9.0f * scale);
    for (int y = c.h - bandH; y < c.h; ++y)
        std::fill(band.row(y), band.row(y) + c.w, 1.0f);
    c.paint(band, {0.0f, 0.0f, 0.0f}, 0.55f);
    Plane mask(c.w, c.h);
    DrawText(mask, (float(c.w) - TextWidth(text, scale)) * 0.5f, float(c.h - bandH) + 1.5f * scale, text,
             scale);
    c.paint(mask, {1.0f, 0.98f, 0.94f}, 1.0f);
}

Image8 TintaglowTile(int w, int h) {
    Canvas c(w, h, {0, 0, 0});
    PaintScene(c, 0, 0, w, h, Rgb8(200, 140, 40), 0.6f);
    Caption(c, "Tintaglow", 2.0f);
    return ToImage8(c, false, 1u);
}

Image8 AntiqueTile(int w, int h) {
    Canvas c(w, h, Rgb8(30, 26, 22));
    const int m = 5;
    // The print is inset by m on each side, 140 x 90 on a 150 x 100 tile. The grain follows before
    // the border is painted, so the border covers it.
    PaintScene(c, m, m, w - 2 * m, h - 2 * m, Rgb8(150, 110, 70), 1.0f);
    const Plane grain = Field(w, h, FieldSpec{float(w) / 1.5f, 1, 0.5f, 0.0f, 1.0f, 1}, 3u);
    c.modulate(grain, 0.04f);
    // A deckled white border round the print.
    Plane edge(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const float jag = 1.5f * GradientNoise(float(x) * 0.7f, float(y) * 0.7f, 4u);
            // Without jag the coverage is 1 up to d = 4 and 0 from d = 5, where the print begins.
            // A jag of 0.6 lays 0.6 of border on the print at d = 5; one of -0.6 leaves only 0.4
            // at d = 4, and the dark background shows through.
            edge.row(y)[x] = Clamp01(float(m) - float(d) + jag);
        }
    c.paint(edge, Rgb8(226, 214, 190), 1.0f);
    Caption(c, "Antique Photo", 2.0f);
    return ToImage8(c, false, 2u);
}

Image8 BottomBar(int w, int h) {
    Canvas c(w, h, {0, 0, 0});
    for (int y = 0; y < h; ++y) {
        const float t = float(y) / float(h - 1);
        // The first and last rows are a light and a dark edge line; the rows between fall from
        // nearly 0.28 to just above 0.14. The division by h - 1 needs a height of at least 2.
        const float v = y == 0 ? 0.45f : (y == h - 1 ? 0.08f : 0.28f - 0.14f * t);
        std::fill(c.r.row(y), c.r.row(y) + w, v);
        std::fill(c.g.row(y), c.g.row(y) + w, v);
        std::fill(c.b.row(y), c.b.row(y) + w, v * 1.04f);
    }
    return ToImage8(c, false, 3u);
}

// A round 17 x 17 button: a shaded disc with a symbol, drawn at 4x and reduced.
Image8 RoundButton(int size, Rgb top, Rgb bottom, Rgb symbolColour, bool cross) {
    const int k = 4;
    const int n = size * k;
    Canvas c(n, n, {0, 0, 0}, 0.0f);
    // For size 17 the master is 68 pixels wide and r is 32, which leaves half a finished pixel
    // free around the disc for its soft edge.
    const float r = float(n) * 0.5f - float(k) * 0.5f;
    const float cx = float(n) * 0.5f;
    Plane symbol(n, n);
    const float arm = r * 0.5f;
    const float width = float(k) * 2.0f;
    if (cross) {
        // The factor is the sine of 45 degrees: the ends of the cross lie as far from the centre
        // as those of the plus.
        const float a = arm * 0.7071068f;
        StrokeSegment(symbol, cx - a, cx - a, cx + a, cx + a, width, 1.0f);
        StrokeSegment(symbol, cx - a, cx + a, cx + a, cx - a, width, 1.0f);
    } else {
        StrokeSegment(symbol, cx - arm, cx, cx + arm, cx, width, 1.0f);
        StrokeSegment(symbol, cx, cx - arm, cx, cx + arm, width, 1.0f);
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = float(x) + 0.5f - cx;
            const float dy = float(y) + 0.5f - cx;
            const float d = std::sqrt(dx * dx + dy * dy);
            const Rgb col = Mix(top, bottom, float(y) / float(n));
            // A dark rim centred k / 2 inside the edge. With r = 32 it is at full strength from d
            // = 27 outward and gone at d = 26; the clamp flattens its peak, and 0.35 limits the
            // darkening.
            const float ring = Clamp01(float(k) - std::fabs(d - r + float(k) * 0.5f)) * 0.35f;
            c.r.row(y)[x] = col.r * (1.0f - ring);
            c.g.row(y)[x] = col.g * (1.0f - ring);
            c.b.row(y)[x] = col.b * (1.0f - ring);
            // Coverage drops from 1 to 0 over one master pixel around d = r.
            c.a.row(y)[x] = Clamp01(r - d + 0.5f);
        }
    // The symbol has to follow the loop, which overwrites the colour of every pixel.
    c.paint(symbol, symbolColour, 1.0f);
    return Reduce(ToImage8(c, true, 4u), size, size);
}

// The application icon: a toned print with a white border, turned a little, on transparency.
Image8 IconMaster() {
    const int k = 3;
    const int n = 256 * k;
    // The scene at 256 is plenty for a print a little over half the icon's width.
    Canvas scene(256, 256, {0, 0, 0});
    PaintScene(scene, 0, 0, 256, 256, Rgb8(205, 138, 45), 0.7f);
    Canvas c(n, n, {0, 0, 0}, 0.0f);
    const float angle = -0.14f;
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    // Half the print's width and height. Turned by 0.14 radians, its corners reach about 340
    // pixels sideways from the centre, within the 384 available.
    const float half = float(n) * 0.40f;
    const float halfH = float(n) * 0.33f;
    const float borderW = float(n) * 0.035f;
    const float cx = float(n) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = float(x) + 0.5f - cx;
            const float dy = float(y) + 0.5f - cx;
            // Turns the pixel into the print's own axes, so that the border and shadow tests below
            // can treat the print as an upright rectangle.
            const float px = dx * cs + dy * sn;
            const float py = -dx * sn + dy * cs;
            // Distance to the nearest side, positive inside the print and negative outside. Adding
            // 0.5 makes it an edge one pixel soft.
            const float inside = std::min(half - std::fabs(px), halfH - std::fabs(py));
            const float shadow =
                std::min(half - std::fabs(px - float(k) * 4.0f), halfH - std::fabs(py - float(k) * 5.0f));
            float a = Clamp01(inside + 0.5f);
            Rgb col{0.94f, 0.91f, 0.85f};
            if (inside > borderW) {
                // Maps the area within the border to 0..1: px = -(half - borderW) gives 0 and px =
                // half - borderW gives 1. The factor 256 then turns this into pixel coordinates of
                // the scene and must match its size.
                const float su = (px + half - borderW) / (2.0f * (half - borderW));
                const float sv = (py + halfH - borderW) / (2.0f * (halfH - borderW));
                const float fx = su * 256.0f;
                const float fy = sv * 256.0f;
                col = {scene.r.sample(fx, fy), scene.g.sample(fx, fy), scene.b.sample(fx, fy)};
            }
            const float sh = Clamp01(shadow / (float(k) * 8.0f)) * 0.45f;
            // The print over its soft shadow.
            const float outA = a + sh * (1.0f - a);
            // The shadow is black, so only the print adds colour. Dividing by the joint alpha
            // keeps the colour unmultiplied: a = 0.5 over sh = 0.45 gives outA = 0.725 and 0.69 of
            // the print's colour. Where both are zero the division is skipped.
            c.r.row(y)[x] = outA > 0.0f ? col.r * a / outA : 0.0f;
            c.g.row(y)[x] = outA > 0.0f ? col.g * a / outA : 0.0f;
            c.b.row(y)[x] = outA > 0.0f ? col.b * a / outA : 0.0f;
            c.a.row(y)[x] = outA;
        }
    return ToImage8(c, true, 5u);
}

// Every size is reduced from one master, drawn once (thread-safe static initialisation).
Image8 Icon(int size) {
    static const Image8 master = IconMaster();
    return Reduce(master, size, size);
}

Resource Picture(const std::string& folder, const std::string& name, int w, int h,
                 std::function<Image8(int, int)> draw) {
    Resource r;
    r.folder = folder;
    r.name = name;
    r.w = w;
    r.h = h;
    r.kind = Kind::Picture;
    r.scalable = false;
    r.draw = std::move(draw);
    return r;
}

} // namespace

// The button functions capture their colours by value because they outlive this call inside the
// returned list; references to these locals would dangle.
std::vector<Resource> PictureResources() {
    const Rgb grey1{0.86f, 0.86f, 0.86f}, grey2{0.60f, 0.60f, 0.62f};
    const Rgb dark1{0.45f, 0.45f, 0.47f}, dark2{0.25f, 0.25f, 0.27f};
    const Rgb red1{0.88f, 0.28f, 0.22f}, red2{0.66f, 0.12f, 0.10f};
    const Rgb deep1{0.62f, 0.16f, 0.12f}, deep2{0.42f, 0.06f, 0.05f};
    const Rgb ink{0.15f, 0.15f, 0.16f}, white{1.0f, 1.0f, 1.0f};
    std::vector<Resource> list = {
        Picture("", "Tintaglow.png", 150, 100, TintaglowTile),
        Picture("", "Antique.png", 150, 100, AntiqueTile),
        Picture("", "bar_bottom.png", 320, 26, BottomBar),
        Picture("", "butn-add.png", 17, 17,
                [=](int w, int) { return RoundButton(w, grey1, grey2, ink, false); }),
        Picture("", "butn-add-over.png", 17, 17,
                [=](int w, int) { return RoundButton(w, dark1, dark2, white, false); }),
        Picture("", "butn-close.png", 17, 17,
                [=](int w, int) { return RoundButton(w, red1, red2, white, true); }),
        Picture("", "butn-close-OVER.png", 17, 17,
                [=](int w, int) { return RoundButton(w, deep1, deep2, white, true); }),
        Picture("icons", "tintaglow.png", 256, 256, [](int w, int) { return Icon(w); }),
    };
    // The 256 pixel icon above has no size in its name; these carry theirs, as in
    // tintaglow-16.png.
    for (int size : {16, 32, 48, 64, 128})
        list.push_back(Picture("icons", "tintaglow-" + std::to_string(size) + ".png", size, size,
                               [](int w, int) { return Icon(w); }));
    return list;
}

} // namespace resgen
