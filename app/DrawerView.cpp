// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawerView.h"

#include <QPaintEvent>
#include <QPainter>

// Paints each exposed area itself in opaque grey, which is why Qt is told not to erase the
// background first.
DrawerView::DrawerView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawerView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(170, 170, 170));
}
