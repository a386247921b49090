// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetCategoryListDocView.h"

#include <QPalette>

// Fills the widget with black through its palette's Window colour, which auto-fill paints before
// any paint event.
PresetCategoryListDocView::PresetCategoryListDocView(QWidget* parent) : QWidget(parent) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}
