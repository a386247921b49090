// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetBrowserButton.h"

#include <QPainter>

namespace {

// The frame of a marked button: warm and light, to stand out on the black
// grid and on the category pictures alike.
const QColor kMarkColour(255, 196, 64);
constexpr int kMarkWidth = 2;

// The picture's place: centred, scaled down to fit if larger, never up.
QRect pictureRect(const QSize& picture, const QRect& bounds) {
    QSize size = picture;
    if (size.width() > bounds.width() || size.height() > bounds.height())
        size = size.scaled(bounds.size(), Qt::KeepAspectRatio);
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(bounds.center());
    return rect;
}

} // namespace

PresetBrowserButton::PresetBrowserButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void PresetBrowserButton::setPicture(const QImage& picture) {
    picture_ = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    update();
}

void PresetBrowserButton::setPressedPicture(const QImage& picture) {
    pressedPicture_ = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    update();
}

void PresetBrowserButton::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void PresetBrowserButton::setMarked(bool marked) {
    if (marked_ == marked)
        return;
    marked_ = marked;
    update();
}

QSize PresetBrowserButton::sizeHint() const {
    return picture_.isNull() ? QSize(0, 0) : picture_.size();
}

void PresetBrowserButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& shown = isDown() && !pressedPicture_.isNull() ? pressedPicture_ : picture_;
    if (!shown.isNull()) {
        painter.drawPixmap(pictureRect(shown.size(), rect()), shown);
    } else if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, caption_);
    }
    if (marked_) {
        QPen pen(kMarkColour, kMarkWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen so the whole frame lies inside the button.
        const qreal inset = kMarkWidth / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}
