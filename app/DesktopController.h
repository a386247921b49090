// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop application around the windowless application controller: it
// owns the ApplicationController and is its ApplicationHost, turning each
// request into the main window's widgets (document view, file-name label,
// main buttons, heads-up display), the floating window's panes, the
// save-preset sheet, the preset browser, message boxes and the open and save
// dialogs. It also takes the document view's drops, passes the preset
// browser's requests on (marking the preset applied), connects the main
// buttons and builds the menu bar.
//
// Contract:
// - Main thread only, except the export's full-resolution render, which runs
//   on one worker thread. While it runs and until the save dialog is done,
//   nothing can change the document or the effects: the main buttons, the
//   floating window (with its colour dialog) and the menu's document
//   commands are disabled, intake and preset requests are refused by the
//   controller, and closing the main window waits for the export.
// - The window's size and position are kept in the user defaults as base64
//   text under "MainWindowGeometry": restored on construction, stored when
//   the window closes.
// - Every dialog is Qt's own (never the native one). Tests set runDialog to
//   answer the open and save dialogs without showing them.
#pragma once

#include "DocumentView.h"
#include "PresetCategoryList.h"
#include "ApplicationController.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainWindow;
class QAction;
class QFileDialog;

class DesktopController : public QObject,
                          public ApplicationHost,
                          public DocumentViewDelegate,
                          public PresetListProtocol {
    Q_OBJECT

  public:
    // Creates the controller with the Tintaglow and Antique effects (which
    // install their shipped presets) and connects the window to it.
    DesktopController(MainWindow& window, PlatformServices& platform);
    // The same with the given effects.
    DesktopController(MainWindow& window, PlatformServices& platform,
                      ApplicationController::EffectList effects);
    ~DesktopController() override;

    ApplicationController& controller() { return *controller_; }
    MainWindow& window() { return window_; }

    // Start-up once the window is shown: the current effect's panels, the
    // Original button armed, the preset browser 0.125 s later.
    void applicationDidFinishLaunching();
    // A photograph handed over at start (the command line); whether it opened.
    bool applicationOpenFile(const std::string& path);

    // The Get Photo button and File > Open.
    void getPhotoButton();
    // The Save button and File > Save: the full-resolution render on a
    // worker thread, then the save dialog and the write on this one.
    void savePhotoButton();
    // From the Save press to the end of the save dialog's write.
    bool isExporting() const;

    // The one place deciding which menu commands are enabled, and whether the
    // floating window takes input.
    void updateActions();

    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* userGuideAction = nullptr;
    QAction* aboutAction = nullptr;

    // Stands in for exec() of the open and save dialogs when set: gets the
    // dialog ready to show, may change it as a user would, and answers
    // whether it was confirmed.
    std::function<bool(QFileDialog&)> runDialog;

    // The preset browser in the floating window's presets pane.
    PresetCategoryList* presetBrowser() const { return presetBrowser_; }

    // --- ApplicationHost --------------------------------------------------
    void setImage(TgDisplayImage image) override;
    TgDisplayImage image() const override { return shown_; }
    void setFileNameLabel(const std::string& name) override;
    void setMainButtonsEnabled(bool enabled) override;
    void showPane(TgPane pane) override;
    void installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays, PlatformPanel* borders) override;
    void showHUD() override;
    void killHUD() override;
    void showSavePresetSheet() override;
    void closeSavePresetSheet() override;
    void rebuildPresetBrowser() override;
    std::optional<std::string> runSavePanel(const std::string& startFolder, const std::string& suggestedName,
                                            int formatIndex) override;
    bool askYesNo(const std::string& title, const std::string& message) override;
    void showError(const std::string& title, const std::string& message) override;

    // --- DocumentViewDelegate ---------------------------------------------
    void handleDragDropFiles(const std::vector<std::string>& files) override;

    // --- PresetListProtocol, for the preset browser ------------------------
    std::vector<GenericEffectController*> getEffectList() override;
    // Applies it through the controller; when that made the effect current,
    // the browser marks the preset as the applied one.
    void presetSelected(const std::string& name, int whichEffect) override;
    void presetDeleteButtonClicked(const std::string& name, int whichEffect) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectWindow();
    void createActions();
    void showAbout();
    bool execDialog(QFileDialog& dialog);
    void hiResRenderFinished();
    void restoreWindowGeometry();
    void saveWindowGeometry();

    MainWindow& window_;
    PlatformServices& platform_;
    std::unique_ptr<ApplicationController> controller_;

    TgDisplayImage shown_;
    // The last two images converted for the view, so the Original button's
    // press and release swap pictures without converting them again.
    std::pair<TgDisplayImage, QImage> converted_[2];

    // The worker's render; the buffer is owned by whoever takes the result.
    QFutureWatcher<sx::ImageRgbaBytes*> hiResWatcher_;
    QPointer<PresetCategoryList> presetBrowser_;
    bool sheetConnected_ = false;
    bool savingPreset_ = false;
};
