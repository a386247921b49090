// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentView.h"

#include "SxFiles.h"
#include "SxGeometry.h"
#include "SxResample.h"
#include "ZoomGeometry.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Keeps the current image and the unprocessed original, and paints them fitted into the view,
// either whole or split at a divider. The mouse handlers turn a press into one of two drags,
// panning when zoomed or moving the divider when split, and the flag set on the press decides what
// later moves and the release do. The divider is stored as a share of the picture's width, so it
// keeps its place when the view or the image changes size. Drags are screened by MIME type on the
// way in, and the drop is then screened again by file extension before the delegate hears of it.
DocumentView::DocumentView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
}

// The new image is stored before wantRegion(), which reads it to tell whether the view is zoomed
// and whether the original is being shown. The old region is cleared first as well, because a
// directly connected slot may answer the request with setRegion() before wantRegion() returns, and
// clearing afterwards would throw that answer away.
void DocumentView::setImage(const QImage& image) {
    image_ = image;
    // Rendered pixels of the look before are stale now.
    region_ = QImage();
    regionRect_ = QRect();
    // In fit this asks for no pixels but still advances the serial, so a render requested for the
    // previous image is dropped when it arrives.
    wantRegion();
    // Shown at once, like the platform's immediate redraw; repaint() on a
    // hidden view does nothing and the next show paints the new image.
    if (isVisible())
        repaint();
}

// No region is requested here. When both pictures change while zoomed, the original has to be set
// before the image, since setImage() compares the two to choose which pixels to ask for.
void DocumentView::setOriginal(const QImage& original) {
    original_ = original;
    if (split_)
        update();
}

void DocumentView::setSplitView(bool split) {
    if (split == split_)
        return;
    split_ = split;
    // A divider drag under way ends with the mode change, so further mouse moves are not taken as
    // part of it.
    draggingDivider_ = false;
    if (split)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
    update();
}

void DocumentView::setSplitPosition(double share) {
    share = std::clamp(share, 0.0, 1.0);
    // The comparison follows the clamp: at 1.0, a request for 1.3 counts as no change and causes
    // no repaint.
    if (share == splitPosition_)
        return;
    splitPosition_ = share;
    if (split_)
        update();
}

bool DocumentView::showsSplit() const {
    // A missing original needs no test of its own, because its empty size never equals that of a
    // non-null image. The cache key is shared by copies of one QImage and differs between
    // separately made images, even if their pixels are equal.
    return split_ && !zoomed() && !image_.isNull() && original_.size() == image_.size() &&
           original_.cacheKey() != image_.cacheKey();
}

int DocumentView::dividerX() const {
    const QRect picture = fittedImageRect(image_.size(), size());
    // Rounded to a whole point, so both halves and the line share one edge: a picture starting at
    // 100 and 601 wide, split at 0.5, gives 100 + 301 = 401.
    return picture.left() + int(std::lround(splitPosition_ * picture.width()));
}

void DocumentView::moveDividerTo(int x) {
    const QRect picture = fittedImageRect(image_.size(), size());
    // Without a picture the width may be zero, and the division below would have no meaning.
    if (picture.width() <= 0)
        return;
    const double before = splitPosition_;
    // This is the inverse of dividerX(): with the picture at 100 and 600 wide, x = 250 gives 0.25.
    // A pointer beyond the picture's sides is clamped to 0 or 1.
    setSplitPosition(double(x - picture.left()) / picture.width());
    // Compared after clamping, so dragging on past an edge does not repeat the signal.
    // setSplitPosition() itself emits nothing, which leaves the signal to drags.
    if (splitPosition_ != before)
        emit splitPositionChanged(splitPosition_);
}

void DocumentView::mousePressEvent(QMouseEvent* event) {
    // Panning is tested first, as the divider is not drawn while zoomed.
    if (zoomed() && event->button() == Qt::LeftButton) {
        panning_ = true;
        panFrom_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (!showsSplit() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    draggingDivider_ = true;
    moveDividerTo(event->position().toPoint().x());
}

void DocumentView::mouseMoveEvent(QMouseEvent* event) {
    if (panning_) {
        const QPoint at = event->position().toPoint();
        panBy(at - panFrom_);
        // The start point moves along with the pointer, so each panBy() gets just the step since
        // the last event and not the whole distance again.
        panFrom_ = at;
        return;
    }
    if (!draggingDivider_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    moveDividerTo(event->position().toPoint().x());
}

void DocumentView::mouseReleaseEvent(QMouseEvent* event) {
    if (panning_ && event->button() == Qt::LeftButton) {
        panning_ = false;
        // The release may lie further on than the last move event, so the remaining step is
        // applied too.
        panBy(event->position().toPoint() - panFrom_);
        // The closed hand replaced whatever cursor was set, so the one belonging to the current
        // mode is put back.
        if (split_)
            setCursor(Qt::SplitHCursor);
        else
            unsetCursor();
        return;
    }
    if (!draggingDivider_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    draggingDivider_ = false;
    moveDividerTo(event->position().toPoint().x());
}

QStringList DocumentView::acceptableDragTypes() {
    return {QStringLiteral("text/uri-list"), QStringLiteral("image/tiff")};
}

QStringList DocumentView::acceptableFileTypes() {
    // jpeg: the second common spelling of JPEG files; heic, heif, avif and
    // webp: formats the decoders read.
    return {"png", "jpg", "tiff", "tif", "psd", "jpeg", "heic", "heif", "avif", "webp"};
}

bool DocumentView::canAcceptFileType(const QString& extension) {
    return acceptableFileTypes().contains(extension, Qt::CaseInsensitive);
}

bool DocumentView::offersAcceptableType(const QMimeData* data) {
    if (!data)
        return false;
    for (const QString& type : acceptableDragTypes())
        if (data->hasFormat(type))
            return true;
    return false;
}

bool DocumentView::performDragOperation(const QMimeData* data) {
    std::vector<std::string> files;
    bool accepted = false;
    // Only a list of files can give a photograph; dropped image data cannot.
    if (data && data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        // Walks from the last URL to the first and stops at the first acceptable one: for a.jpg,
        // b.png, notes.txt it skips the text file and takes b.png. Remote URLs are passed over.
        for (auto it = urls.crbegin(); it != urls.crend(); ++it) {
            if (!it->isLocalFile())
                continue;
            // encodeName() gives the bytes the file system uses for the name, the form in which
            // the path is handed on.
            const std::string path = QFile::encodeName(it->toLocalFile()).toStdString();
            if (canAcceptFileType(QString::fromStdString(sx::PathExtension(path)))) {
                files.push_back(path);
                accepted = true;
                break;
            }
        }
    }
    if (delegate_)
        delegate_->handleDragDropFiles(files);
    return accepted;
}

QRect DocumentView::fittedImageRect(QSize imageSize, QSize bounds) {
    sx::Rect r{0.0f, 0.0f, float(imageSize.width()), float(imageSize.height())};
    const sx::Rect b{0.0f, 0.0f, float(bounds.width()), float(bounds.height())};
    sx::FitRectInRect(&r, &b);
    // The edges are cut to whole points, and painting and the divider's arithmetic both use this
    // rectangle, so they agree on where the picture lies.
    return QRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
}

QPixmap DocumentView::checkerboardTile() {
    QPixmap tile(2 * kCheckerSquare, 2 * kCheckerSquare);
    tile.fill(kCheckerLight);
    QPainter painter(&tile);
    // Two dark squares on one diagonal suffice: repeated, the tile makes an unbroken checkerboard.
    painter.fillRect(0, 0, kCheckerSquare, kCheckerSquare, kCheckerDark);
    painter.fillRect(kCheckerSquare, kCheckerSquare, kCheckerSquare, kCheckerSquare, kCheckerDark);
    return tile;
}

void DocumentView::paintEvent(QPaintEvent*) {
    // The whole view each time; around the image what lies behind shows.
    if (image_.isNull())
        return;
    QPainter painter(this);
    if (zoomed()) {
        paintZoomed(painter);
        return;
    }
    const QRect picture = fittedImageRect(image_.size(), size());
    // Where a border cuts the picture away (transparent pixels) a
    // checkerboard shows through, as image editors show transparency.
    if (image_.hasAlphaChannel()) {
        // Built at the first paint that needs it and then reused; a QPixmap can't be made before
        // the GUI application exists.
        static const QPixmap tile = checkerboardTile();
        // Anchors the pattern to the picture's corner; by default it would start at the view's
        // corner and be cut at odd places.
        painter.setBrushOrigin(picture.topLeft());
        painter.fillRect(picture, QBrush(tile));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    if (!showsSplit()) {
        painter.drawImage(picture, image_);
        return;
    }
    // Both drawn whole into the same rectangle and clipped, so each side
    // scales exactly as the unsplit picture would.
    const int x = dividerX();
    painter.save();
    painter.setClipRect(QRect(picture.left(), picture.top(), x - picture.left(), picture.height()));
    painter.drawImage(picture, original_);
    // QRect::right() is the last column inside the rectangle, hence the + 1. At position 1 this
    // clip is empty and only the original shows; at 0 the other one is.
    painter.setClipRect(QRect(x, picture.top(), picture.right() + 1 - x, picture.height()));
    painter.drawImage(picture, image_);
    painter.restore();
    paintDivider(painter, x, picture);
}

void DocumentView::paintDivider(QPainter& painter, int x, const QRect& picture) {
    // A light line with dark edges shows on any picture, and a round grip
    // with two arrows in the middle says it can be dragged.
    painter.save();
    // Near the sides of the picture the line and grip are cut off at its edge and do not spill
    // onto the surroundings.
    painter.setClipRect(picture);
    painter.fillRect(QRect(x - 2, picture.top(), 4, picture.height()), QColor(0, 0, 0, 110));
    // Two points of light over four of dark leave one dark point on each side.
    painter.fillRect(QRect(x - 1, picture.top(), 2, picture.height()), QColor(255, 255, 255, 230));
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(x, picture.center().y() + 0.5);
    // With the outline one point wide, the grip reaches 9.5 points from the divider, within
    // kDividerReach.
    const double radius = kDividerReach - 1;
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    // The sign mirrors one triangle: base 2 points from the centre, tip 6 points out, pointing
    // away from the line.
    for (const double side : {-1.0, 1.0}) {
        QPainterPath arrow;
        arrow.moveTo(centre.x() + side * 2, centre.y() - 4);
        arrow.lineTo(centre.x() + side * 6, centre.y());
        arrow.lineTo(centre.x() + side * 2, centre.y() + 4);
        arrow.closeSubpath();
        painter.drawPath(arrow);
    }
    painter.restore();
}

void DocumentView::dragEnterEvent(QDragEnterEvent* event) {
    if (offersAcceptableType(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Uses the same test as on entry, since the answer to a move event replaces the earlier one.
void DocumentView::dragMoveEvent(QDragMoveEvent* event) {
    if (offersAcceptableType(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DocumentView::dropEvent(QDropEvent* event) {
    if (performDragOperation(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}
