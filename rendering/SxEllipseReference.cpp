// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxEllipseReference.h"

namespace sx {

void EllipseDrawMaskReference(Ellipse& e, ImageGreyBytes& map, bool invert) {
    // EllipseDistance reads the inverse radii and rotation terms derived here, so this must come
    // before the loop.
    EllipsePrepare(e);
    for (int y = 0; y < map.height; ++y) {
        uint8_t* out = GreyRow(&map, y);
        for (int x = 0; x < map.width; ++x) {
            const double d = EllipseDistance(e, Point{float(x), float(y)});
            // With innerRadius 0.5, a distance of 0.75 gives t = 0.5.
            float t = float((d - e.innerRadius) / (1.0 - e.innerRadius));
            t = MaxFloat(t, 0.0f); // a NaN becomes 0 here
            t = MinFloat(1.0f, t);
            const float tt = t * t;
            float s = tt * (t * -2.0f + 3.0f);
            if (invert)
                s = 1.0f - s;
            // Truncates rather than rounds: s = 0.5 gives 127.5, stored as 127.
            const int v = int(s * 255.0f);
            out[x] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

} // namespace sx
