// SPDX-License-Identifier: GPL-3.0-or-later
// The vignette ellipse: its record, the normalised elliptic distance and the
// soft 8-bit falloff mask both effect renders draw from it.
//
// Contract:
// - Coordinates are map pixels, x along a row and y down the rows; a pixel is
//   measured at its corner (x, y), no half-pixel offset.
// - The caller sets center, radius, angle, innerRadius and flag; every other
//   field is derived by EllipsePrepare, which EllipseDistance needs to
//   have run since radius or angle last changed. EllipseDrawMask prepares
//   the ellipse itself.
// - Distances are double precision, the falloff single precision, as the
//   masks have always been computed. Nothing reports; EllipseDrawMask
//   allocates only tables of one entry per row and per column. A zero radius
//   or innerRadius = 1 divides by zero (no caller builds either).
#pragma once

#include "SxGeometry.h"
#include "SxImage.h"

#include <cmath>

namespace sx {

struct Ellipse {
    Point center;       // pixel coordinates of the map
    Point radius;       // half-axes along the ellipse's own x and y axes, pixels
    double angle;       // rotation of those axes, radians
    double innerRadius; // normalised distance where the falloff begins (0 = at the centre)
    bool flag;          // read by nothing; always false
    double forwardCos;  // cos(angle)
    double forwardSin;  // sin(angle)
    double backwardCos; // cos(angle)
    double backwardSin; // sin(-angle)
    double invRadiusX;  // 1 / radius.x
    double invRadiusY;  // 1 / radius.y
    Point yAxis;        // (-sin angle, cos angle): the ellipse's own y axis
    Point xAxis;        // (cos angle, sin angle): the ellipse's own x axis
};

// Fills the derived fields from center, radius and angle.
void EllipsePrepare(Ellipse& e);

// 0 at the centre, 1 on the ellipse, above 1 outside. The offsets are taken
// in single precision, the rest in double; an angle of exactly 0 skips the
// rotation (a NaN angle does not).
inline double EllipseDistance(const Ellipse& e, const Point& p) {
    const double dx = double(p.x - e.center.x);
    const double dy = double(p.y - e.center.y);
    double u = dx, v = dy;
    if (!(e.angle == 0.0)) {
        u = e.forwardCos * dx + e.forwardSin * dy;
        v = e.forwardCos * dy - e.forwardSin * dx;
    }
    const double a = u * e.invRadiusX;
    const double b = v * e.invRadiusY;
    return std::sqrt(a * a + b * b);
}

// Prepares e and overwrites every byte of map with the smoothstep falloff
// from innerRadius (0) to the ellipse (255). With invert the mask is 255 in
// the core and 0 on and outside the ellipse, as the vignettes use it.
void EllipseDrawMask(Ellipse& e, ImageGreyBytes& map, bool invert);

} // namespace sx
