// SPDX-License-Identifier: GPL-3.0-or-later
#include "MouseDownButton.h"

#include <QMouseEvent>

MouseDownButton::MouseDownButton(QWidget* parent) : QPushButton(parent) {}

MouseDownButton::MouseDownButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void MouseDownButton::mousePressEvent(QMouseEvent* event) {
    if (isEnabled() && event->button() == Qt::LeftButton && !tracking_) {
        tracking_ = true;
        emit mouseDown(this);
    }
    QPushButton::mousePressEvent(event);
}

void MouseDownButton::mouseReleaseEvent(QMouseEvent* event) {
    // The ordinary handling first, so clicked() comes before mouseUp.
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        endTracking();
}

void MouseDownButton::changeEvent(QEvent* event) {
    // Disabled while held (an export starting): the release would never
    // arrive, so the hold ends here.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        endTracking();
    QPushButton::changeEvent(event);
}

void MouseDownButton::endTracking() {
    if (!tracking_)
        return;
    tracking_ = false;
    emit mouseUp(this);
}
