// SPDX-License-Identifier: GPL-3.0-or-later
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace resgen {

namespace {

// Fractional coverage of an axis-aligned rectangle, so scaled glyphs stay smooth.
void FillRect(Plane& mask, float x0, float y0, float x1, float y1) {
    // The range is clipped to the plane, so a glyph that runs over the edge is cut instead of
    // written outside it.
    const int ix0 = std::max(0, int(std::floor(x0)));
    const int iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(mask.w - 1, int(std::ceil(x1)));
    const int iy1 = std::min(mask.h - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        // Height of the overlap between the rectangle and pixel row y. A rectangle from 2.25 to
        // 3.5 covers 0.75 of row 2 and 0.5 of row 3; row 4 comes out negative and is skipped.
        const float cy = std::min(float(y + 1), y1) - std::max(float(y), y0);
        if (cy <= 0.0f)
            continue;
        float* m = mask.row(y);
        for (int x = ix0; x <= ix1; ++x) {
            const float cx = std::min(float(x + 1), x1) - std::max(float(x), x0);
            if (cx <= 0.0f)
                continue;
            m[x] = std::min(1.0f, m[x] + cx * cy);
        }
    }
}

} // namespace

float TextWidth(const std::string& text, float scale) {
    return float(stb_easy_font_width(const_cast<char*>(text.c_str()))) * scale;
}

void DrawText(Plane& mask, float x, float y, const std::string& text, float scale) {
    // A quad takes 64 bytes, so the four letters of "none" get 1264 bytes, room for 19 quads.
    std::vector<char> buffer(text.size() * 300 + 64);
    const int quads = stb_easy_font_print(0.0f, 0.0f, const_cast<char*>(text.c_str()), nullptr, buffer.data(),
                                          int(buffer.size()));
    // Four vertices of 16 bytes (x, y, z floats and an RGBA colour) per quad.
    for (int q = 0; q < quads; ++q) {
        float p[16];
        // Copied out because a char buffer may not be read as floats in place. A vertex fills four
        // floats, so p[0] and p[8] start vertices 0 and 2, which are opposite corners.
        std::memcpy(p, buffer.data() + size_t(q) * sizeof(p), sizeof(p));
        const float qx0 = p[0], qy0 = p[1], qx1 = p[8], qy1 = p[9];
        FillRect(mask, x + qx0 * scale, y + qy0 * scale, x + qx1 * scale, y + qy1 * scale);
    }
}

} // namespace resgen
