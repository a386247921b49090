// SPDX-License-Identifier: GPL-3.0-or-later
// The panel shown over the main window while an export runs: what it is
// doing, a progress bar (busy while the share done is unknown) and a Cancel
// button. Hidden until showHUD(); killHUD() stops the indicator and hides it
// again. While shown it stays centred over its parent widget.
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

class HeadsUpDisplay : public QFrame {
    Q_OBJECT

  public:
    explicit HeadsUpDisplay(QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return progressBar_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QString text() const;
    // Starts the busy indicator with the first step's text and Cancel
    // enabled, then shows the panel on top of its siblings.
    void showHUD();
    // Stops the indicator, then hides the panel.
    void killHUD();
    bool isAnimating() const;
    // The step under way and its share done, 0 to 1 (negative: unknown,
    // the busy indicator). canCancel: whether Cancel can still stop it.
    void showStep(const QString& text, double done, bool canCancel);

  signals:
    // Cancel was pressed; the panel then says it is stopping.
    void cancelRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void centreInParent();

    QLabel* label_;
    QProgressBar* progressBar_;
    QPushButton* cancelButton_;
    bool cancelled_ = false;
};
