// SPDX-License-Identifier: GPL-3.0-or-later
// The panel shown over the main window while an export renders: a short
// message and a busy progress indicator. Hidden until showHUD(); killHUD()
// stops the indicator and hides it again. While shown it stays centred over
// its parent widget.
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

class HeadsUpDisplay : public QFrame {
    Q_OBJECT

  public:
    explicit HeadsUpDisplay(QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return progressBar_; }
    // Starts the indicator, then shows the panel on top of its siblings.
    void showHUD();
    // Stops the indicator, then hides the panel.
    void killHUD();
    bool isAnimating() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void centreInParent();

    QLabel* label_;
    QProgressBar* progressBar_;
};
