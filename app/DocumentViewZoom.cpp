// SPDX-License-Identifier: GPL-3.0-or-later
// The document view zoomed: scale, panning and the rendered region.
#include "DocumentView.h"
#include "ZoomGeometry.h"

#include <QPainter>
#include <QWheelEvent>

// Keeps a zoomed view as a scale and a centre in picture pixels, from which the part in sight is
// worked out whenever needed. A change of zoom, centre, view size or image goes through
// wantRegion(), which numbers the request and signals the owner; setRegion() takes the answer only
// if its number is still the latest. Until then painting falls back on the enlarged preview, so
// the view never waits for a render. The zoom and the centre must be updated before wantRegion()
// is called, because it reads both.
void DocumentView::setPictureSize(QSize size) {
    if (size == pictureSize_)
        return;
    pictureSize_ = size;
    centre_ = QPointF(size.width() / 2.0, size.height() / 2.0);
    region_ = QImage();
    regionRect_ = QRect();
    setZoom(0.0);
}

double DocumentView::scale() const {
    if (zoomed())
        return zoom_;
    // In fit the stored zoom is 0, so the real scale is computed from the view, using the shown
    // image's size while no picture size is known.
    return TgZoom::fitScale(pictureSize_.isEmpty() ? image_.size() : pictureSize_, size());
}

void DocumentView::setZoom(double zoom) {
    zoom = std::max(zoom, 0.0);
    if (zoom == zoom_)
        return;
    // Zooming keeps the middle of what is in sight in the middle.
    if (zoom_ == 0.0)
        centre_ = QPointF(pictureSize_.width() / 2.0, pictureSize_.height() / 2.0);
    // Set before the clamp and the request, which both depend on the new scale. Going back to fit
    // keeps no position: the next zoom starts from the picture's middle.
    zoom_ = zoom;
    if (zoom_ > 0.0)
        centre_ = TgZoom::clampCentre(centre_, pictureSize_, size(), zoom_);
    wantRegion();
    update();
    emit zoomChanged(zoom_);
}

void DocumentView::zoomIn() {
    // The fit scale is passed along because a stored zoom of 0 does not tell how large the picture
    // appears.
    setZoom(TgZoom::zoomIn(zoom_, TgZoom::fitScale(pictureSize_, size())));
}

void DocumentView::zoomOut() {
    setZoom(TgZoom::zoomOut(zoom_, TgZoom::fitScale(pictureSize_, size())));
}

void DocumentView::panBy(QPoint delta) {
    if (!zoomed() || delta.isNull())
        return;
    // The centre moves against the drag, and points become picture pixels: at zoom 2, dragging 30
    // points right moves the centre 15 pixels left.
    const QPointF moved = TgZoom::clampCentre(centre_ - QPointF(delta) / zoom_, pictureSize_, size(), zoom_);
    // At the picture's edge the clamp undoes the move, and no new render is requested.
    if (moved == centre_)
        return;
    centre_ = moved;
    wantRegion();
    update();
}

QRect DocumentView::visiblePixels() const {
    if (!zoomed())
        return QRect();
    return TgZoom::visiblePixels(centre_, pictureSize_, size(), zoom_);
}

void DocumentView::wantRegion() {
    ++wantedSerial_; // whatever was asked before is out of date
    const QRect rect = visiblePixels();
    if (rect.isEmpty())
        return;
    // Equal keys mean that the original itself is being shown, so the sharp pixels must come from
    // the unprocessed photograph too.
    const bool original = !original_.isNull() && original_.cacheKey() == image_.cacheKey();
    emit regionWanted(wantedSerial_, rect, original);
}

void DocumentView::setRegion(quint64 serial, QRect rect, const QImage& pixels) {
    // A size mismatch is refused as well, since the pixels are later stretched over the rectangle
    // they were requested for.
    if (serial != wantedSerial_ || pixels.size() != rect.size())
        return;
    region_ = pixels;
    regionRect_ = rect;
    update();
}

void DocumentView::wheelEvent(QWheelEvent* event) {
    if (!zoomed()) {
        QWidget::wheelEvent(event);
        return;
    }
    // Devices that report no pixel distances leave this null, and the wheel's angle is used
    // instead.
    QPoint delta = event->pixelDelta();
    if (delta.isNull())
        delta = event->angleDelta() / 2; // 60 points a notch
    panBy(delta);
    // Accepted even when the picture can't move further, so the scroll does not pass to the parent
    // widget.
    event->accept();
}

void DocumentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!zoomed())
        return;
    // A larger view may reach past the picture's edge with the old centre, so it is clamped again.
    centre_ = TgZoom::clampCentre(centre_, pictureSize_, size(), zoom_);
    wantRegion();
}

void DocumentView::paintZoomed(QPainter& painter) {
    const QPoint o = TgZoom::origin(centre_, size(), zoom_);
    const QRectF picture(o, QSizeF(pictureSize_) * zoom_);
    if (image_.hasAlphaChannel()) {
        static const QPixmap tile = checkerboardTile();
        painter.setBrushOrigin(o);
        // Limited to the view, as the zoomed picture can be many times larger.
        painter.fillRect(picture.intersected(QRectF(rect())), QBrush(tile));
    }
    // The preview scaled up at once; the rendered pixels over it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, image_);
    if (region_.isNull())
        return;
    // Rendered pixels are smoothed only when shrunk; from actual size upwards they stay
    // sharp-edged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
    // The region is placed by its picture pixels: with the origin at (-100, -50) and zoom 2, a
    // region at (200, 100) lands at (300, 150). An older region therefore stays in its proper
    // place during a pan until the new one arrives.
    const QRectF at(QPointF(o) + QPointF(regionRect_.topLeft()) * zoom_, QSizeF(regionRect_.size()) * zoom_);
    if (image_.hasAlphaChannel()) {
        // Transparent rendered pixels show the checkerboard, not the preview.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(at, QBrush(checkerboardTile()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.drawImage(at, region_);
}
