#include "SxEllipse.h"
#include "SxParallel.h"

void SxEllipsePrepare(SxEllipse& e) {
    e.forwardCos = std::cos(e.angle);
    e.forwardSin = std::sin(e.angle);
    e.backwardCos = std::cos(e.angle);
    e.backwardSin = std::sin(-e.angle);
    e.invRadiusX = 1.0 / double(e.radius.x);
    e.invRadiusY = 1.0 / double(e.radius.y);
    e.yAxis = SxPoint{-float(e.forwardSin), float(e.forwardCos)};
    e.xAxis = SxPoint{float(e.forwardCos), float(e.forwardSin)};
}

void SxEllipseDrawMask(SxEllipse& e, SxImageGreyBytes& map, bool invert) {
    SxEllipsePrepare(e);
    const double span = 1.0 - e.innerRadius;
    SxParallelRows(map.height, size_t(map.width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            uint8_t* out = SxGreyRow(&map, y);
            for (int x = 0; x < map.width; ++x) {
                const double d = SxEllipseDistance(e, SxPoint{float(x), float(y)});
                float t = float((d - e.innerRadius) / span);
                t = SxMaxFloat(t, 0.0f); // a NaN becomes 0 here
                t = SxMinFloat(1.0f, t);
                // Smoothstep, in this order: t*t, then (t*-2 + 3), then the product.
                const float tt = t * t;
                float s = tt * (t * -2.0f + 3.0f);
                if (invert)
                    s = 1.0f - s;
                const int v = int(s * 255.0f);
                out[x] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    });
}
