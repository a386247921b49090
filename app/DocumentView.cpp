// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentView.h"

#include "SxFiles.h"
#include "SxGeometry.h"
#include "SxResample.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

DocumentView::DocumentView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
}

void DocumentView::setImage(const QImage& image) {
    image_ = image;
    // Shown at once, like the platform's immediate redraw; repaint() on a
    // hidden view does nothing and the next show paints the new image.
    if (isVisible())
        repaint();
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
        for (auto it = urls.crbegin(); it != urls.crend(); ++it) {
            if (!it->isLocalFile())
                continue;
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
    return QRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
}

void DocumentView::paintEvent(QPaintEvent*) {
    // The whole view each time; around the image what lies behind shows.
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(fittedImageRect(image_.size(), size()), image_);
}

void DocumentView::dragEnterEvent(QDragEnterEvent* event) {
    if (offersAcceptableType(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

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
