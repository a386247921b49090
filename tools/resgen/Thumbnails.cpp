// SPDX-License-Identifier: GPL-3.0-or-later
#include "Thumbnails.h"

#include "Text.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// Rounded division of 0..65025 by 255, as the soft-light merge of the effects does it.
inline int Div255(int v) {
    // Adding t >> 8 corrects for dividing by 256 instead of 255. For 65025, t is 65153, and 65153
    // + 254 shifted down gives exactly 255; 127 gives 0 and 128 gives 1.
    const int t = v + 128;
    return (t + (t >> 8)) >> 8;
}

Image8 CropCentre(const Image8& src, int side) {
    Image8 out(side, side, src.channels);
    // side must not exceed either dimension, or the offsets turn negative. A 2400 x 1800 sheet
    // with side 1800 starts at x = 300, y = 0.
    const int x0 = (src.w - side) / 2;
    const int y0 = (src.h - side) / 2;
    for (int y = 0; y < side; ++y)
        std::copy(src.at(x0, y0 + y), src.at(x0, y0 + y) + size_t(side) * src.channels, out.at(0, y));
    return out;
}

} // namespace

Image8 ApplyBorder(const Image8& paper, const Image8& border) {
    Image8 out(border.w, border.h, 4);
    for (int y = 0; y < border.h; ++y) {
        for (int x = 0; x < border.w; ++x) {
            const uint8_t* a = border.at(x, y);
            const uint8_t* b = paper.at(x, y);
            uint8_t* o = out.at(x, y);
            for (int ch = 0; ch < 3; ++ch) {
                // m is the multiply result and s the screen result; the paper's own value then
                // weighs them, dark paper leaning to m and light paper to s. With both inputs at
                // 128, m is 64 and s is 192, and the sum 96 + 32 returns 128, so mid grey leaves
                // mid grey alone.
                const int m = Div255(a[ch] * b[ch]);
                const int s = 255 - Div255((255 - a[ch]) * (255 - b[ch]));
                o[ch] = uint8_t(Div255(s * b[ch]) + Div255(m * (255 - b[ch])));
            }
            o[3] = border.channels == 4 ? a[3] : 255;
        }
    }
    return out;
}

Image8 NoneTile(int size) {
    const float s = float(size);
    Canvas c(size, size, Rgb8(38, 38, 40));
    // A crossed-out circle above the word: readable at a glance at 100 pixels.
    Plane ring(size, size);
    const float cx = s * 0.5f;
    const float cy = s * 0.42f;
    const float r = s * 0.25f;
    const float stroke = s * 0.055f;
    for (int y = 0; y < size; ++y) {
        float* m = ring.row(y);
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - cx;
            const float dy = float(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Full coverage near the circle line, then a ramp one pixel wide. At size 100 the
            // stroke is 5.5, so coverage is 1 up to 2.25 pixels from the line and 0 from 3.25.
            m[x] = Clamp01(stroke * 0.5f + 0.5f - std::fabs(d - r));
        }
    }
    // r divided by the square root of 2 puts both ends of the slash on the circle.
    const float k = r * 0.7071068f;
    StrokeSegment(ring, cx - k, cy + k, cx + k, cy - k, stroke, 1.0f);
    c.paint(ring, Rgb8(200, 196, 188), 1.0f);
    Plane text(size, size);
    const float scale = s / 40.0f;
    DrawText(text, (s - TextWidth("none", scale)) * 0.5f, s * 0.74f, "none", scale);
    c.paint(text, Rgb8(228, 224, 216), 1.0f);
    return ToImage8(c, false, 7u);
}

Image8 Thumbnail(const Resource& r, const Image8& full) {
    switch (r.kind) {
    case Kind::None:
        return NoneTile(kThumbSize);
    case Kind::Texture: {
        const int side = std::min(full.w, full.h);
        return Reduce(CropCentre(full, side), kThumbSize, kThumbSize);
    }
    case Kind::Border: {
        // Stretched to the square tile, as the effects stretch it to the photo.
        const Image8 small = Reduce(full, kThumbSize, kThumbSize);
        // A mid-tone paper: soft light shows a border most clearly there.
        const Image8 paper = FlatPicture(kThumbSize, kThumbSize, Rgb8(168, 148, 116), false);
        return ApplyBorder(paper, small);
    }
    // Generate asks for no tile of this kind; such a resource would simply be squeezed to the
    // square.
    case Kind::Picture:
        break;
    }
    return Reduce(full, kThumbSize, kThumbSize);
}

} // namespace resgen
