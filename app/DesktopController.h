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
// - Main thread only, except the export after its file name is confirmed
//   (render, encode, write), which runs on one worker thread while the
//   heads-up display shows each step with its progress and a Cancel. From
//   the save dialog to the end of the write nothing can change the document
//   or the effects: the main buttons, the floating window (with its colour
//   dialog) and the menu's document commands are disabled, intake and
//   preset requests are refused by the controller, and closing the main
//   window waits for the export.
// - The window's size and position are kept in the user defaults as base64
//   text under "MainWindowGeometry", and the floating window's position and
//   whether it was up: restored on construction, stored when the window
//   closes.
// - The open and save dialogs are the desktop's own where there is a
//   display (TgUseNativeDialogs), Qt's own offscreen; the colour dialog is
//   always Qt's, which reports colours while they are chosen. Tests set
//   runDialog to answer the open and save dialogs without showing them.
// - Edit > Undo and Redo apply the look's history (HistoryActions); their
//   keys work in every window of the application.
// - Every photograph opened, by whichever road, goes first in File > Open
//   Recent (RecentPhotos, kept in the user defaults) and in the desktop's
//   shared list of recent files (SharedRecentFiles).
// - Whether exports keep the photograph's information is one remembered
//   setting: the File menu's checkable item, and the save dialog's check
//   box where the dialog is Qt's own (a native dialog cannot hold one),
//   taken when the dialog is confirmed.
#pragma once

#include "DocumentView.h"
#include "PresetCategoryList.h"
#include "ApplicationController.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HistoryActions;
class ZoomActions;
class MainWindow;
class RecentPhotos;
class SharedRecentFiles;
class RecentPhotosMenu;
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
    // What the user had when the application last quit: the effect, its
    // settings (texture and border included) and, with withPhoto, the
    // photograph when its file is still there. Stored when the main window
    // closes.
    void restoreLastSession(bool withPhoto);
    // Whether the settings differ from those the photograph was opened or
    // last saved with: the window title's modified marker.
    bool hasUnsavedChanges() const;

    // The Get Photo button and File > Open.
    void getPhotoButton();
    // File > Open Recent's entry: opens the photograph, or, when the file is
    // no longer there, takes it off the list and says so.
    void openRecentPhoto(const std::string& path);
    RecentPhotosMenu* recentPhotosMenu() const { return recentMenu_; }
    SharedRecentFiles& sharedRecentFiles() const { return *sharedRecent_; }
    // The Save button and File > Save: the save dialog, then the render and
    // the write on a worker thread.
    void savePhotoButton();
    // From the Save press to the end of the write.
    bool isExporting() const;

    // The one place deciding which menu commands are enabled, and whether the
    // floating window takes input.
    void updateActions();

    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    // File > Keep Photo Information: the export's setting, also the save
    // dialog's check box where the dialog is Qt's own.
    QAction* keepInformationAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* userGuideAction = nullptr;
    QAction* aboutAction = nullptr;
    // The main buttons' keys (F2 to F5, Ctrl+R), enabled with the buttons.
    QAction* stylesAction = nullptr;
    QAction* adjustAction = nullptr;
    QAction* bordersAction = nullptr;
    QAction* texturesAction = nullptr;
    QAction* randomizeAction = nullptr;
    // Edit > Undo and Redo, named after the step each applies.
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // View > Split (Ctrl+D): the document view shows the original left of a
    // divider and the effect right of it.
    QAction* splitAction = nullptr;
    // View > Fit, Actual Pixels, Zoom In and Zoom Out, and their renders.
    ZoomActions* zoomActions() const { return zoomActions_; }

    // Stands in for exec() of the open and save dialogs when set: gets the
    // dialog ready to show, may change it as a user would, and answers
    // whether it was confirmed.
    std::function<bool(QFileDialog&)> runDialog;

    // The preset browser in the floating window's presets pane.
    PresetCategoryList* presetBrowser() const { return presetBrowser_; }

    // --- ApplicationHost --------------------------------------------------
    void setImage(TgDisplayImage image) override;
    TgDisplayImage image() const override { return shown_; }
    void setOriginalImage(TgDisplayImage original) override;
    void photoOpened(const std::string& path) override;
    void historyChanged() override;
    void setFileNameLabel(const std::string& name) override;
    void setMainButtonsEnabled(bool enabled) override;
    void showPane(TgPane pane) override;
    bool paneShown(TgPane pane) const override;
    void installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays, PlatformPanel* borders) override;
    void showHUD() override;
    void killHUD() override;
    void showSavePresetSheet() override;
    void closeSavePresetSheet() override;
    void rebuildPresetBrowser() override;
    void previewPhotoChanged() override;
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
    std::shared_ptr<const sx::ImageRgbaBytes> previewPhoto(float* docScale) override;
    bool showsPresetsOnPhoto() override;
    void setShowsPresetsOnPhoto(bool on) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectWindow();
    void createActions();
    void showAbout();
    bool execDialog(QFileDialog& dialog);
    void exportFinished();
    // The backslash key pressed or released over one of the windows: handled.
    bool holdsOriginalKey(QObject* watched, QEvent* event);
    void showExportProgress();
    void restoreWindowGeometry();
    void saveWindowGeometry();
    void saveSession();
    // The current effect and its record: what the modified marker compares.
    std::string currentLook() const;
    void markSaved();
    void updateTitle();

    MainWindow& window_;
    PlatformServices& platform_;
    std::unique_ptr<ApplicationController> controller_;
    HistoryActions* historyActions_ = nullptr;
    ZoomActions* zoomActions_ = nullptr;
    std::unique_ptr<SharedRecentFiles> sharedRecent_;
    std::unique_ptr<RecentPhotos> recentPhotos_;
    RecentPhotosMenu* recentMenu_ = nullptr;

    TgDisplayImage shown_;
    // The unprocessed preview copy of the photograph and its picture, handed
    // to the view with the next image (the first render of that photograph).
    TgDisplayImage original_;
    QImage originalPicture_;
    // The last two images converted for the view, so the Original button's
    // press and release swap pictures without converting them again.
    std::pair<TgDisplayImage, QImage> converted_[2];

    // The export's worker, and what it tells and is told across threads.
    struct ExportTicket {
        std::atomic<int> phase{0}; // a TgExportPhase
        std::atomic<double> done{-1};
        std::atomic<bool> cancel{false};
    };
    QFutureWatcher<TgExportOutcome> exportWatcher_;
    std::shared_ptr<ExportTicket> exportTicket_;
    std::string exportPath_;
    QTimer exportProgressTimer_;
    bool askingForExportPath_ = false;
    // The user had closed the floating window when the application last quit.
    bool keepFloatingWindowHidden_ = false;
    bool originalKeyHeld_ = false;
    std::string photoName_;
    std::string savedLook_; // currentLook() when the photograph was opened or last saved
    QPointer<PresetCategoryList> presetBrowser_;
    bool sheetConnected_ = false;
    bool savingPreset_ = false;
};
