// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadsUpDisplay.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Progress bar steps for a share done of 0 to 1.
constexpr int kSteps = 1000;
} // namespace

HeadsUpDisplay::HeadsUpDisplay(QWidget* parent)
    : QFrame(parent), label_(new QLabel(this)), progressBar_(new QProgressBar(this)),
      cancelButton_(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("hud"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumWidth(260);
    progressBar_->setTextVisible(false);
    progressBar_->setRange(0, 1);
    progressBar_->setMinimumWidth(220);
    cancelButton_->setToolTip(tr("Stop saving. Nothing is written and an existing file stays as it was."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(label_);
    layout->addWidget(progressBar_);
    layout->addWidget(cancelButton_, 0, Qt::AlignCenter);

    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        cancelButton_->setEnabled(false);
        label_->setText(tr("Stopping…"));
        emit cancelRequested();
    });

    hide();
    if (parent)
        parent->installEventFilter(this);
}

QString HeadsUpDisplay::text() const {
    return label_->text();
}

void HeadsUpDisplay::showHUD() {
    cancelled_ = false;
    showStep(tr("Rendering at full size…"), -1, true);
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

void HeadsUpDisplay::showStep(const QString& text, double done, bool canCancel) {
    if (cancelled_)
        return; // "Stopping…" stays until the export ends
    label_->setText(text);
    // A range of 0..0 is Qt's busy (indeterminate) indicator.
    if (done < 0) {
        progressBar_->setRange(0, 0);
    } else {
        progressBar_->setRange(0, kSteps);
        progressBar_->setValue(int(done * kSteps));
    }
    cancelButton_->setEnabled(canCancel);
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
