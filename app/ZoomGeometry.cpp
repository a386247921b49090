// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZoomGeometry.h"

#include <algorithm>
#include <cmath>

namespace TgZoom {

// Works out zoom steps and positions without any state: scale is view points per picture pixel,
// centres are in picture pixels, and a scale of 0 or less means fit. The smaller of the two ratios
// wins here, so the whole picture shows: 4000 x 2000 in 1000 x 800 gives min(0.25, 0.4) = 0.25. An
// empty size gives 1, which avoids a division by zero.
double fitScale(QSize picture, QSize view) {
    if (picture.isEmpty() || view.isEmpty())
        return 1.0;
    return std::min(double(view.width()) / picture.width(), double(view.height()) / picture.height());
}

double zoomIn(double scale, double fit) {
    const double from = scale > 0.0 ? scale : fit;
    // The small margin keeps a scale that already sits on a step from finding itself: 1.0 goes to
    // 2.0. From a fit of 0.3 the answer is 0.5.
    for (double step : kSteps)
        if (step > from * 1.0001)
            return step;
    return std::max(from, kSteps[std::size(kSteps) - 1]);
}

double zoomOut(double scale, double fit) {
    if (scale <= 0.0)
        return 0.0;
    double below = 0.0;
    for (double step : kSteps)
        if (step < scale * 0.9999)
            below = step;
    // With a fit of 0.3, a scale of 1.0 steps to 0.5; from 0.5 the step below is 0.25, not above
    // the fit, so the answer is 0.
    return below > fit * 1.0001 ? below : 0.0;
}

namespace {
double clampAxis(double c, int picture, int view, double scale) {
    // Half the view in picture pixels: 400 points at scale 2 give 100, so in a picture 1000 wide
    // the centre stays within 100 to 900, and one 150 wide is centred at 75.
    const double half = view / (2.0 * scale);
    if (picture <= 2.0 * half)
        return picture / 2.0;
    return std::clamp(c, half, picture - half);
}
} // namespace

QPointF clampCentre(QPointF centre, QSize picture, QSize view, double scale) {
    return QPointF(clampAxis(centre.x(), picture.width(), view.width(), scale),
                   clampAxis(centre.y(), picture.height(), view.height(), scale));
}

QPoint origin(QPointF centre, QSize view, double scale) {
    return QPoint(int(std::lround(view.width() / 2.0 - centre.x() * scale)),
                  int(std::lround(view.height() / 2.0 - centre.y() * scale)));
}

QRect visiblePixels(QPointF centre, QSize picture, QSize view, double scale) {
    // Starts from the rounded origin, so the result matches where the picture is drawn. With o.x()
    // = -15, scale 2 and a view 100 wide, the columns run from floor(7.5) = 7 up to, not
    // including, ceil(57.5) = 58.
    const QPoint o = origin(centre, view, scale);
    const int left = std::max(0, int(std::floor(-o.x() / scale)));
    const int top = std::max(0, int(std::floor(-o.y() / scale)));
    const int right = std::min(picture.width(), int(std::ceil((view.width() - o.x()) / scale)));
    const int bottom = std::min(picture.height(), int(std::ceil((view.height() - o.y()) / scale)));
    if (right <= left || bottom <= top)
        return QRect();
    return QRect(left, top, right - left, bottom - top);
}

} // namespace TgZoom
