// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadsUpDisplay.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

// Floats a message and a busy bar over the middle of its parent, outside any layout. The bar's
// range is the only record of the state: showHUD sets 0..0, killHUD sets 0..1, and isAnimating
// reads it back. An event filter on the parent centres the panel again whenever the parent is
// resized.
HeadsUpDisplay::HeadsUpDisplay(QWidget* parent)
    : QFrame(parent), label_(new QLabel(tr("Rendering at full size…"), this)),
      progressBar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("hud"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    label_->setAlignment(Qt::AlignCenter);
    progressBar_->setTextVisible(false);
    progressBar_->setRange(0, 1);
    progressBar_->setMinimumWidth(220);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(label_);
    layout->addWidget(progressBar_);

    hide();
    if (parent)
        parent->installEventFilter(this);
}

void HeadsUpDisplay::showHUD() {
    // A range of 0..0 is Qt's busy (indeterminate) indicator.
    progressBar_->setRange(0, 0);
    // The size must be settled first, since centring uses it: a panel 300 wide in a parent 800
    // wide goes to x = 250.
    adjustSize();
    centreInParent();
    raise();
    show();
}

void HeadsUpDisplay::killHUD() {
    progressBar_->setRange(0, 1);
    progressBar_->reset();
    hide();
}

bool HeadsUpDisplay::isAnimating() const {
    return progressBar_->minimum() == 0 && progressBar_->maximum() == 0;
}

bool HeadsUpDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        centreInParent();
    return QFrame::eventFilter(watched, event);
}

void HeadsUpDisplay::centreInParent() {
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
}
