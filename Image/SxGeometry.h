// Points, rectangles and resampling modes shared by placement, the vignette
// and the effect pipelines. Rectangles are in pixel units, x to the right and
// y downward; placements treat right and bottom as inclusive.
#pragma once

struct SxPoint {
    float x;
    float y;
};

struct SxRect {
    float left;
    float top;
    float right;
    float bottom;
};

// The platform's size record: two doubles.
struct SxSize {
    double width;
    double height;
};

typedef int SxResampleMode;
enum : int {
    SxResampleBilinear = 1,
    SxResampleBicubic = 2,
    SxResampleBoxAverage = 3,
};
