#include "SxEllipse.h"
#include "SxParallel.h"

#include <vector>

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
    // With no core, (d - 0) / 1 is d itself: the subtraction and division
    // are skipped, not changed.
    const bool noCore = e.innerRadius == 0.0;
    auto falloff = [&](double d) -> uint8_t {
        float t = noCore ? float(d) : float((d - e.innerRadius) / span);
        t = SxMaxFloat(t, 0.0f); // a NaN becomes 0 here
        t = SxMinFloat(1.0f, t);
        // Smoothstep, in this order: t*t, then (t*-2 + 3), then the product.
        const float tt = t * t;
        float s = tt * (t * -2.0f + 3.0f);
        if (invert)
            s = 1.0f - s;
        const int v = int(s * 255.0f);
        return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    if (!(e.angle == 0.0)) {
        SxParallelRows(map.height, size_t(map.width), [&](int rowFirst, int rowEnd) {
            for (int y = rowFirst; y < rowEnd; ++y) {
                uint8_t* out = SxGreyRow(&map, y);
                for (int x = 0; x < map.width; ++x)
                    out[x] = falloff(SxEllipseDistance(e, SxPoint{float(x), float(y)}));
            }
        });
        return;
    }
    // Unrotated (every vignette): the distance's x term depends on the
    // column only and its y term on the row only, so each is squared once;
    // the sum and root are SxEllipseDistance's own operations.
    std::vector<double> xTerm(size_t(SxMaxInt(map.width, 0)));
    for (int x = 0; x < map.width; ++x) {
        const double a = double(float(x) - e.center.x) * e.invRadiusX;
        xTerm[size_t(x)] = a * a;
    }
    SxParallelRows(map.height, size_t(map.width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            const double b = double(float(y) - e.center.y) * e.invRadiusY;
            const double yTerm = b * b;
            uint8_t* out = SxGreyRow(&map, y);
            for (int x = 0; x < map.width; ++x)
                out[x] = falloff(std::sqrt(xTerm[size_t(x)] + yTerm));
        }
    });
}
