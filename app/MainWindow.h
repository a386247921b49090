// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout: the document view with the export's heads-up
// display over it, the photograph's file-name label, the eight main buttons
// on a side panel, the floating window with the effect panes and the
// save-preset sheet. The application controller connects the buttons and the
// view to its own operations and drives the rest through the methods below.
#pragma once

#include <QMainWindow>

#include <array>

class DocumentView;
class FloatingWindow;
class QAbstractButton;
class SavePresetSheet;
class HeadsUpDisplay;
class MouseDownButton;
class QLabel;
class QPushButton;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);

    DocumentView* documentView = nullptr;
    HeadsUpDisplay* hud = nullptr;
    QLabel* imagePathLabel = nullptr;

    // The main buttons, in the order in which they are enabled and disabled.
    QPushButton* getPhotoButtonRef = nullptr;
    QPushButton* styleButtonRef = nullptr;
    QPushButton* adjustButtonRef = nullptr;
    QPushButton* bordersButtonRef = nullptr;
    QPushButton* overlaysButtonRef = nullptr;
    QPushButton* saveButtonRef = nullptr;
    MouseDownButton* originalButton = nullptr;
    QPushButton* randomizeButtonRef = nullptr;

    // A tool window of this one, hidden until its first pane is shown.
    FloatingWindow* floatingWindow = nullptr;

    // The eight main buttons in that order.
    std::array<QAbstractButton*, 8> mainButtons() const;
    void setMainButtonsEnabled(bool enabled);
    void enableMainButtons() { setMainButtonsEnabled(true); }
    void disableMainButtons() { setMainButtonsEnabled(false); }

    // The heads-up display over the document view during an export.
    void showHUD();
    void killHUD();

    // Created on first use, then reused.
    SavePresetSheet* savePresetSheet();

    // Window-modal messages: a yes/no question (true only for Yes) and a
    // failure report.
    bool askYesNo(const QString& title, const QString& message);
    void showError(const QString& title, const QString& message);

  private:
    SavePresetSheet* savePresetSheet_ = nullptr;
};
