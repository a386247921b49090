// SPDX-License-Identifier: GPL-3.0-or-later
// A push button that also reports the moment the mouse goes down on it: the
// main window's Original button shows the unprocessed photograph while held.
//
// mouseDown is emitted when the left button goes down on an enabled button,
// before the ordinary press handling. mouseUp is emitted once for each
// mouseDown, when the mouse is released, wherever the pointer is then; so an
// owner that shows something on mouseDown and restores it on mouseUp never
// stays stuck when the release happens outside the button. clicked() keeps
// its ordinary meaning (released over the button). A disabled button emits
// nothing.
#pragma once

#include <QPushButton>

class MouseDownButton : public QPushButton {
    Q_OBJECT

  public:
    explicit MouseDownButton(QWidget* parent = nullptr);
    explicit MouseDownButton(const QString& text, QWidget* parent = nullptr);

    // Between a mouseDown and its mouseUp.
    bool isTracking() const { return tracking_; }

  signals:
    void mouseDown(MouseDownButton* sender);
    void mouseUp(MouseDownButton* sender);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void endTracking();

    bool tracking_ = false;
};
