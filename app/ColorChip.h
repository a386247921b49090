// SPDX-License-Identifier: GPL-3.0-or-later
// A colour chip: a swatch button showing one colour (alpha drawn over a
// checkerboard). Pressing it opens the one shared colour dialog of the
// application, aimed at this chip; when the user settles on a colour the chip
// takes it and emits colorChosen. Setting the colour from code (setColor)
// emits nothing.
//
// The shared dialog reports either once, when the user confirms a colour
// (not continuous, the default), or on every change while the user picks
// (continuous). Opening it from another chip re-aims it at that chip.
#pragma once

#include <QColor>
#include <QPushButton>

class QColorDialog;

class ColorChip : public QPushButton {
    Q_OBJECT

  public:
    explicit ColorChip(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    // Shows `colour`; no signal.
    void setColor(const QColor& colour);
    // A colour the user picked for this chip: shown, then reported.
    void chooseColor(const QColor& colour);

    QSize sizeHint() const override { return {48, 26}; }

  signals:
    void colorChosen(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_ = Qt::black;
};

// The shared colour dialog and the chip it currently serves, or null. The
// dialog is made on first use (with an alpha control), over `parentIfNew`
// when given, and lives as long as that window.
QColorDialog* TgSharedColorDialog(QWidget* parentIfNew = nullptr);
ColorChip* TgSharedColorDialogTarget();
// Aims the shared dialog at `chip`, starting from the chip's colour, and
// brings it up.
void TgOpenSharedColorDialog(ColorChip* chip);
void TgSetSharedColorDialogContinuous(bool continuous);
bool TgSharedColorDialogIsContinuous();
