// SPDX-License-Identifier: GPL-3.0-or-later
// Where a zoomed picture lies in a view: the zoom steps, the picture's
// place for a scale and a centre, and the part of the picture in sight.
// Pure arithmetic on sizes, for the document view and its tests.
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>

namespace TgZoom {

// The steps Zoom In and Zoom Out go through; 1 is one picture pixel per
// point (Actual Pixels).
inline constexpr double kSteps[] = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0};

// The scale at which a picture fits the view (FitRectInRect's).
double fitScale(QSize picture, QSize view);
// The next step above / below `scale`; zoomOut answers 0 (fit) once a step
// would not be larger than `fit`, zoomIn never answers less than a step.
double zoomIn(double scale, double fit);
double zoomOut(double scale, double fit);

// The centre, in picture pixels, moved so that the picture covers the view
// where it can and is centred where it is smaller.
QPointF clampCentre(QPointF centre, QSize picture, QSize view, double scale);
// The picture's top-left corner in the view, on a whole point.
QPoint origin(QPointF centre, QSize view, double scale);
// The picture's pixels in sight (whole pixels, partly seen ones included).
QRect visiblePixels(QPointF centre, QSize picture, QSize view, double scale);

} // namespace TgZoom
