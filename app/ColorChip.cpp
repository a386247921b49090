// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorChip.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Draws a button that shows a colour and changes it through one dialog shared by the chips. A
// click calls TgOpenSharedColorDialog, which aims the dialog at that chip; the dialog's signals
// then go to the target's chooseColor, which stores the colour, repaints and emits colorChosen.
// The QPointers here turn null when their object is destroyed, so a deleted chip or dialog is
// never followed.
struct SharedColorDialog {
    QPointer<QColorDialog> dialog;
    QPointer<ColorChip> target;
    bool continuous = false;
};

SharedColorDialog& shared() {
    static SharedColorDialog state;
    return state;
}

} // namespace

QColorDialog* TgSharedColorDialog(QWidget* parentIfNew) {
    SharedColorDialog& state = shared();
    if (!state.dialog) {
        // One dialog for every chip. It goes with the window it was first
        // opened over; the next chip then makes a new one.
        auto* dialog = new QColorDialog(parentIfNew);
        dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
        dialog->setWindowTitle(QObject::tr("Colours"));
        dialog->setAttribute(Qt::WA_QuitOnClose, false);
        QObject::connect(dialog, &QColorDialog::colorSelected, dialog, [](const QColor& colour) {
            if (ColorChip* chip = shared().target)
                chip->chooseColor(colour);
        });
        // In continuous mode the chip follows each change while the dialog is open, and accepting
        // sends the final colour again through colorSelected.
        QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog, [](const QColor& colour) {
            if (!shared().continuous)
                return;
            if (ColorChip* chip = shared().target)
                chip->chooseColor(colour);
        });
        state.dialog = dialog;
    }
    return state.dialog;
}

ColorChip* TgSharedColorDialogTarget() {
    return shared().target;
}

void TgOpenSharedColorDialog(ColorChip* chip) {
    QColorDialog* dialog = TgSharedColorDialog(chip->window());
    // Aim first, so that moving the dialog to the chip's colour reports
    // nothing to the chip it served before.
    shared().target = nullptr;
    dialog->setCurrentColor(chip->color());
    shared().target = chip;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TgSetSharedColorDialogContinuous(bool continuous) {
    shared().continuous = continuous;
}

bool TgSharedColorDialogIsContinuous() {
    return shared().continuous;
}

ColorChip::ColorChip(QWidget* parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] { TgOpenSharedColorDialog(this); });
}

// Emits no signal, so code can set the colour without it counting as the user's choice.
void ColorChip::setColor(const QColor& colour) {
    color_ = colour;
    update();
}

void ColorChip::chooseColor(const QColor& colour) {
    setColor(colour);
    emit colorChosen(colour);
}

void ColorChip::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    // A checkerboard under the colour shows how transparent it is.
    const int cell = 5;
    for (int y = swatch.top(); y <= swatch.bottom(); y += cell)
        for (int x = swatch.left(); x <= swatch.right(); x += cell) {
            // Column plus row, odd for dark: the top left cell is 0 + 0, white, and the one to its
            // right is 1 + 0, dark.
            const bool dark = ((x - swatch.left()) / cell + (y - swatch.top()) / cell) % 2;
            // Clipping trims the last cells: in a swatch 52 pixels wide, the eleventh column
            // starts at offset 50 and keeps 2 pixels.
            painter.fillRect(QRect(x, y, cell, cell).intersected(swatch),
                             dark ? QColor(150, 150, 150) : Qt::white);
        }
    painter.fillRect(swatch, color_);
    painter.setPen(isEnabled() ? QColor(40, 40, 40) : QColor(140, 140, 140));
    // A one-pixel outline falls one pixel past the rectangle's right and bottom, so the rectangle
    // shrinks by one to stay on the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
