// SPDX-License-Identifier: GPL-3.0-or-later
// Points, rectangles and resampling modes shared by placement, the vignette
// and the effect pipelines. Rectangles are in pixel units, x to the right and
// y downward; placements treat right and bottom as inclusive.
#pragma once

namespace sx {

struct Point {
    float x;
    float y;
};

struct Rect {
    float left;
    float top;
    float right;
    float bottom;
};

// The platform's size record: two doubles.
struct Size {
    double width;
    double height;
};

typedef int ResampleMode;
enum : int {
    ResampleBilinear = 1,
    ResampleBicubic = 2,
    ResampleBoxAverage = 3,
};

} // namespace sx
