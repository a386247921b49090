// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopController.h"

#include "AgedPhotoParameters.h"

#include "ExportFormats.h"
#include "FloatingWindow.h"
#include "HeadsUpDisplay.h"
#include "HistoryActions.h"
#include "ZoomActions.h"
#include "MainWindow.h"
#include "MouseDownButton.h"
#include "PhotoDialogs.h"
#include "PresetCategoryList.h"
#include "QtImageBridge.h"
#include "QtPanel.h"
#include "RecentPhotos.h"
#include "RecentPhotosMenu.h"
#include "SavePresetSheet.h"
#include "SharedRecentFiles.h"
#include "UserGuideWindow.h"
#include "SxFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The main window's saved geometry. Qt hands it over as binary data, so it is stored as base64 to
// fit a string setting.
const char kGeometryKey[] = "MainWindowGeometry";
// The floating window's top-left corner as "x,y", and "1" or "0" for whether
// it was on screen when the main window closed.
const char kFloatingPositionKey[] = "FloatingWindowPosition";
const char kFloatingShownKey[] = "FloatingWindowShown";
// The last session: the photograph's path, the current effect's index and
// its settings as a preset record (base64: a record has several lines).
const char kSessionPhotoKey[] = "LastSessionPhoto";
const char kSessionEffectKey[] = "LastSessionEffect";
const char kSessionSettingsKey[] = "LastSessionSettings";

// Translates the controller's pane names into the floating window's. The switch has no default, so
// a compiler can warn when a new TgPane value is left out. Presets leaves the switch and takes the
// final return, as would a value outside the enumeration.
FloatingWindow::Pane FloatingPane(TgPane pane) {
    switch (pane) {
    case TgPane::EffectControls:
        return FloatingWindow::Pane::EffectControls;
    case TgPane::Overlays:
        return FloatingWindow::Pane::Overlay;
    case TgPane::Borders:
        return FloatingWindow::Pane::Border;
    case TgPane::Presets:
        break;
    }
    return FloatingWindow::Pane::PresetCategoryList;
}

} // namespace

// The controller receives this object as its delegate while the object is still being built, so a
// callback may arrive before the menus exist; historyChanged checks for that. connectWindow comes
// second because it takes the controller's address for its button connections and reads the
// exporter, history and renderer through it.
DesktopController::DesktopController(MainWindow& window, PlatformServices& platform)
    : window_(window), platform_(platform) {
    controller_ = std::make_unique<ApplicationController>(*this, platform_);
    connectWindow();
}

// Same order as the other constructor, but the effects are supplied by the caller and moved into
// the controller.
DesktopController::DesktopController(MainWindow& window, PlatformServices& platform,
                                     ApplicationController::EffectList effects)
    : window_(window), platform_(platform) {
    controller_ = std::make_unique<ApplicationController>(*this, platform_, std::move(effects));
    connectWindow();
}

// Tears down in dependency order: the export worker first, then the zoom view, the event filters
// and delegates that point here, the effect panels, and last the controller that all of them lead
// to. Resetting the controller by hand keeps this order independent of how the members are
// declared.
DesktopController::~DesktopController() {
    // The worker reads the document and the effects: it must be done before
    // either goes.
    if (exportWatcher_.isRunning()) {
        // Disconnected first, so that exportFinished is not called on an object that is being
        // destroyed.
        exportWatcher_.disconnect(this);
        // The worker sees the flag at its next progress report. The wait that follows can
        // therefore last until that report, or until the file is written if the export is past the
        // point where it can stop.
        exportTicket_->cancel = true;
        exportWatcher_.waitForFinished();
    }
    // Its worker's renders are cancelled and waited for; its view
    // connections read the document.
    delete zoomActions_;
    zoomActions_ = nullptr;
    window_.removeEventFilter(this);
    qApp->removeEventFilter(this);
    if (presetBrowser_)
        presetBrowser_->setDelegate(nullptr);
    if (window_.documentView->delegate() == this)
        window_.documentView->setDelegate(nullptr);
    // The effects' panels sit in the floating window's panes; take them out
    // before the effects that own them go.
    window_.floatingWindow->installEffectPanels(nullptr, nullptr, nullptr);
    controller_.reset();
}

// Wires the window to the controller. The three calls at the end depend on their order:
// updateActions uses the recent menu, the history actions and the menu actions without checking
// them, so createActions must have run.
void DesktopController::connectWindow() {
    window_.documentView->setDelegate(this);
    window_.installEventFilter(this);

    // The browser gets its delegate before it lays out and builds its views, since the effect list
    // and the preview photo are offered to it through that delegate.
    presetBrowser_ = new PresetCategoryList;
    presetBrowser_->setDelegate(this);
    window_.floatingWindow->setPresetBrowser(presetBrowser_);
    presetBrowser_->layOutCategories();
    presetBrowser_->buildViews();

    // The lambdas below keep this plain pointer. It stays valid because the controller is made in
    // the constructor and released at the end of the destructor; replacing it in between would
    // leave the buttons calling a dead object.
    ApplicationController* c = controller_.get();
    connect(window_.getPhotoButtonRef, &QPushButton::clicked, this, &DesktopController::getPhotoButton);
    connect(window_.styleButtonRef, &QPushButton::clicked, this, [c] { c->panes().effectPresetsButton(); });
    connect(window_.adjustButtonRef, &QPushButton::clicked, this, [c] { c->panes().effectControlsButton(); });
    connect(window_.bordersButtonRef, &QPushButton::clicked, this, [c] { c->panes().borderPanelButton(); });
    connect(window_.overlaysButtonRef, &QPushButton::clicked, this, [c] { c->panes().overlayPanelButton(); });
    connect(window_.saveButtonRef, &QPushButton::clicked, this, &DesktopController::savePhotoButton);
    connect(window_.randomizeButtonRef, &QPushButton::clicked, this, [c] { c->panes().randomPreset(); });
    connect(window_.floatingWindow, &FloatingWindow::savePresetRequested, this,
            [c] { c->panes().savePresetButton(); });
    // The watcher lives in this object's thread, so exportFinished runs there and may touch
    // widgets, although the work itself ran on a pool thread.
    connect(&exportWatcher_, &QFutureWatcher<TgExportOutcome>::finished, this,
            &DesktopController::exportFinished);
    // The worker does not touch the window. It leaves its progress in the ticket, and this timer
    // reads it every 50 ms, about 20 times a second, while an export runs.
    exportProgressTimer_.setInterval(50);
    connect(&exportProgressTimer_, &QTimer::timeout, this, &DesktopController::showExportProgress);
    // A ticket exists from the start of an export until exportFinished drops it. A cancel outside
    // that time does nothing.
    connect(window_.hud, &HeadsUpDisplay::cancelRequested, this, [this] {
        if (exportTicket_)
            exportTicket_->cancel = true;
    });

    createActions();
    restoreWindowGeometry();
    updateActions();
}

// Builds the menu bar and the helper objects behind it. Actions that double a button click that
// button instead of calling the controller, so both routes share one behaviour; updateActions
// later copies the buttons' enabled state to them.
void DesktopController::createActions() {
    QMenu* file = window_.menuBar()->addMenu(tr("&File"));
    openAction = file->addAction(tr("&Open…"), this, &DesktopController::getPhotoButton);
    openAction->setShortcut(QKeySequence::Open);
    openAction->setStatusTip(tr("Open a photograph"));
    // The desktop file starts the application with a path (%f), so the
    // shared list hands it one too.
    sharedRecent_ = std::make_unique<SharedRecentFiles>(SharedRecentFiles::defaultListPath(),
                                                        QString::fromStdString(platform_.bundleName()),
                                                        QStringLiteral("'tintaglow %f'"));
    recentPhotos_ = std::make_unique<RecentPhotos>(platform_, sharedRecent_.get());
    // The menu holds a reference to the list, so recentPhotos_ must be made first and must not be
    // replaced while the menu is in use.
    recentMenu_ = new RecentPhotosMenu(file->addMenu(tr("Open &Recent")), *recentPhotos_,
                                       [this](const std::string& path) { openRecentPhoto(path); }, this);
    saveAction = file->addAction(tr("&Save…"), this, &DesktopController::savePhotoButton);
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setStatusTip(tr("Save the picture at full size"));
    keepInformationAction = file->addAction(tr("Keep Photo &Information"));
    keepInformationAction->setCheckable(true);
    // Set before the toggled signal is connected, so that showing the stored choice does not store
    // it again.
    keepInformationAction->setChecked(controller_->exporter().keepsPhotoInformation());
    keepInformationAction->setStatusTip(
        tr("Saved pictures carry the photograph\u2019s camera, date, place and caption information"));
    connect(keepInformationAction, &QAction::toggled, this,
            [this](bool keep) { controller_->exporter().setKeepsPhotoInformation(keep); });
    file->addSeparator();
    // Quit closes the main window instead of ending the application directly, so it passes through
    // eventFilter, which saves the session or refuses while an export runs.
    quitAction = file->addAction(tr("&Quit"), &window_, &QWidget::close);
    quitAction->setShortcut(QKeySequence::Quit);

    QMenu* edit = window_.menuBar()->addMenu(tr("&Edit"));
    historyActions_ = new HistoryActions(edit, controller_->history(), this);
    undoAction = historyActions_->undoAction;
    redoAction = historyActions_->redoAction;

    QMenu* view = window_.menuBar()->addMenu(tr("&View"));
    splitAction = view->addAction(tr("&Split"));
    splitAction->setCheckable(true);
    splitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Application-wide, so the key also works while the floating window has the focus.
    splitAction->setShortcutContext(Qt::ApplicationShortcut);
    splitAction->setStatusTip(tr("Show the original and the effect side by side, divided where you drag"));
    connect(splitAction, &QAction::toggled, window_.documentView, &DocumentView::setSplitView);
    view->addSeparator();
    zoomActions_ = new ZoomActions(view, window_.documentView, controller_->renderer(), this);

    // The panes and Randomize from the keyboard, whichever window has the
    // focus; each does exactly what its button does.
    QMenu* effect = window_.menuBar()->addMenu(tr("&Effect"));
    // The lambda captures by reference and is used within this function only. A click on a
    // disabled button does nothing, so the action cannot get past a button that is switched off.
    const auto addButtonAction = [&](const QString& text, QKeySequence key, QPushButton* button) {
        QAction* action = effect->addAction(text, button, &QPushButton::click);
        action->setShortcut(key);
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setStatusTip(button->toolTip());
        return action;
    };
    stylesAction = addButtonAction(tr("&Styles"), QKeySequence(Qt::Key_F2), window_.styleButtonRef);
    adjustAction = addButtonAction(tr("&Adjust"), QKeySequence(Qt::Key_F3), window_.adjustButtonRef);
    bordersAction = addButtonAction(tr("&Borders"), QKeySequence(Qt::Key_F4), window_.bordersButtonRef);
    texturesAction = addButtonAction(tr("&Textures"), QKeySequence(Qt::Key_F5), window_.overlaysButtonRef);
    effect->addSeparator();
    randomizeAction =
        addButtonAction(tr("&Randomize"), QKeySequence(Qt::CTRL | Qt::Key_R), window_.randomizeButtonRef);
    // The key names are added after the actions have copied the tooltips as their status tips.
    // Done earlier, the status bar would repeat the shortcut that the menu already shows.
    window_.styleButtonRef->setToolTip(window_.styleButtonRef->toolTip() + tr(" (F2)"));
    window_.adjustButtonRef->setToolTip(window_.adjustButtonRef->toolTip() + tr(" (F3)"));
    window_.bordersButtonRef->setToolTip(window_.bordersButtonRef->toolTip() + tr(" (F4)"));
    window_.overlaysButtonRef->setToolTip(window_.overlaysButtonRef->toolTip() + tr(" (F5)"));
    window_.randomizeButtonRef->setToolTip(window_.randomizeButtonRef->toolTip() + tr(" (Ctrl+R)"));
    window_.originalButton->setToolTip(window_.originalButton->toolTip() + tr(" Or hold the \\ key."));

    QMenu* help = window_.menuBar()->addMenu(tr("&Help"));
    ApplicationController* c = controller_.get();
    userGuideAction = help->addAction(tr("&User Guide"), this,
                                      [this, c] { TgOpenUserGuide(&window_, c->panes().infoWebsiteURL()); });
    userGuideAction->setShortcut(QKeySequence::HelpContents);
    aboutAction = help->addAction(tr("&About Tintaglow"), this, &DesktopController::showAbout);
}

// Recomputes what the user can reach from the present state, so it can be called at any time after
// createActions and as often as needed. Code that changes the export state, the document's
// pictures, the recent list or the main buttons must call it afterwards, or the menus keep the old
// state.
void DesktopController::updateActions() {
    const bool busy = isExporting();
    openAction->setEnabled(!busy);
    recentMenu_->menu()->setEnabled(!busy && !recentPhotos_->paths().empty());
    saveAction->setEnabled(!busy && controller_->document().scaledCropPhoto != nullptr);
    quitAction->setEnabled(!busy);
    // Each action follows its button, so the rules for when a pane is available are kept in one
    // place. During an export the actions are off whatever the buttons say.
    for (auto [action, button] : {std::pair{stylesAction, window_.styleButtonRef},
                                  std::pair{adjustAction, window_.adjustButtonRef},
                                  std::pair{bordersAction, window_.bordersButtonRef},
                                  std::pair{texturesAction, window_.overlaysButtonRef},
                                  std::pair{randomizeAction, window_.randomizeButtonRef}})
        action->setEnabled(!busy && button->isEnabled());
    historyActions_->update(busy);
    if (zoomActions_)
        zoomActions_->update(controller_->document().scaledCropPhoto != nullptr);
    // The floating window's panels and the colour chips' dialog change the
    // effects the render reads.
    window_.floatingWindow->setEnabled(!busy);
    // A preset's picture is made from the preview.
    window_.floatingWindow->savePresetButton->setEnabled(controller_->document().previewImage != nullptr);
    // A colour dialog is a window of its own, and Qt does not pass a disabled state on to child
    // windows. Disabling the floating window would leave it usable, so it is looked up among the
    // top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* colours = qobject_cast<QColorDialog*>(top))
            colours->setEnabled(!busy);
}

void DesktopController::showAbout() {
    QMessageBox::about(&window_, tr("About Tintaglow"),
                       tr("<h3>Tintaglow %1</h3><p>Turns a photograph into an old photograph.</p>")
                           .arg(QString::fromStdString(platform_.bundleVersion())));
}

// Call this once: a second call would connect the Original button again and show or hide the
// original twice for one press. The connections and the key filter are in place before the
// controller starts its own work.
void DesktopController::applicationDidFinishLaunching() {
    connect(window_.originalButton, &MouseDownButton::mouseDown, this,
            [this] { controller_->renderer().showOriginal(); });
    // Also when released outside the button: the render always comes back.
    connect(window_.originalButton, &MouseDownButton::mouseUp, this,
            [this] { controller_->renderer().hideOriginal(); });
    // The backslash key held down does what holding the button does.
    qApp->installEventFilter(this);
    controller_->applicationDidFinishLaunching();
}

bool DesktopController::applicationOpenFile(const std::string& path) {
    return controller_->intake().applicationOpenFile(path);
}

// Restores the effect and its settings first and the photograph afterwards. Nothing is applied
// unless the index parses, lies within the effect list and comes with a non-empty record: with 4
// effects, "3" is accepted while "4", "-1" and "" are ignored. With withPhoto false the settings
// still come back.
void DesktopController::restoreLastSession(bool withPhoto) {
    bool indexOk = false;
    const int index = QString::fromStdString(platform_.stringForKey(kSessionEffectKey).value_or("")).toInt(&indexOk);
    const std::vector<GenericEffectController*> effects = controller_->panes().getEffectList();
    const std::optional<std::string> record = platform_.stringForKey(kSessionSettingsKey);
    if (indexOk && index >= 0 && size_t(index) < effects.size() && record && !record->empty()) {
        // Undoes the base64 of saveSession; the decoded text is split back into the lines a preset
        // record consists of.
        const QByteArray text = QByteArray::fromBase64(QByteArray::fromStdString(*record));
        // Makes the effect current with those settings and re-renders.
        effects[size_t(index)]->loadEffectPresetData(SplitRecordLines(text.toStdString()));
    }
    // Where the user left off is where undo stops.
    controller_->history().startOver();
    // The file may have been moved or deleted since the last session. It is then skipped without a
    // message, unlike a choice from Open Recent.
    const std::string photo = platform_.stringForKey(kSessionPhotoKey).value_or("");
    if (withPhoto && !photo.empty() && sx::FileExists(photo))
        applicationOpenFile(photo);
}

// Writes the three values that restoreLastSession reads. Without a current effect the settings are
// stored as an empty string, which the restore treats as nothing to apply. The values are not
// synchronized here; saveWindowGeometry does that after this call.
void DesktopController::saveSession() {
    const TgDocument& doc = controller_->document();
    platform_.setString(kSessionPhotoKey, doc.imagePath);
    GenericEffectController* effect = controller_->renderer().currentEffectController();
    platform_.setString(kSessionEffectKey, std::to_string(doc.currentEffect));
    platform_.setString(kSessionSettingsKey,
                        effect ? QByteArray::fromStdString(effect->getEffectPresetForSave()).toBase64().toStdString()
                               : std::string());
}

// The whole look as one text: the effect's index, a line break, then its preset record. With
// effect 2 current it begins with "2". The index is part of it so that two effects with equal
// records still count as different looks.
std::string DesktopController::currentLook() const {
    GenericEffectController* effect = controller_->renderer().currentEffectController();
    return std::to_string(controller_->document().currentEffect) + "\n" +
           (effect ? effect->getEffectPresetForSave() : std::string());
}

// Compares the look as it is now with the one kept by markSaved, so changing a setting and then
// putting it back leaves nothing unsaved. Without a photograph there is nothing to save, whatever
// the settings.
bool DesktopController::hasUnsavedChanges() const {
    return !photoName_.empty() && currentLook() != savedLook_;
}

// Takes the present look as the saved one. It is called when a photograph is opened and after an
// export has been written.
void DesktopController::markSaved() {
    savedLook_ = currentLook();
    updateTitle();
}

void DesktopController::updateTitle() {
    // "[*]" is where Qt puts the modified marker.
    window_.setWindowTitle(photoName_.empty()
                               ? tr("Tintaglow")
                               : tr("%1[*] \u2014 Tintaglow").arg(TgQStringFromPath(photoName_)));
    window_.setWindowModified(hasUnsavedChanges());
}

// Covers an export from the first question to the end: the save dialog being open, the worker
// running, and whatever the exporter itself still counts as in progress. Entry points that would
// open, apply or save something ask this first, because the worker reads the same document and
// effects.
bool DesktopController::isExporting() const {
    return askingForExportPath_ || exportWatcher_.isRunning() || controller_->exporter().exportInProgress();
}

// When runDialog is set it answers in place of the dialog's own event loop, and its result is used
// as the user's answer. Both the open and the save dialog go through here.
bool DesktopController::execDialog(QFileDialog& dialog) {
    if (runDialog)
        return runDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// --- Intake ---------------------------------------------------------------

void DesktopController::getPhotoButton() {
    if (isExporting())
        return;
    QFileDialog dialog(&window_, tr("Get Photo"));
    TgConfigureOpenDialog(dialog, controller_->intake().openPanelDirectory());
    if (!execDialog(dialog))
        return;
    const std::string path = TgDialogCurrentPath(dialog);
    if (path.empty())
        return;
    // Remembered before the photograph is loaded, so the next dialog starts in this folder even if
    // loading fails.
    controller_->intake().rememberOpenPanelDirectory(sx::PathDeletingLastComponent(path));
    controller_->intake().loadImage(path);
}

void DesktopController::openRecentPhoto(const std::string& path) {
    if (isExporting())
        return;
    // The list may name files that have since gone. The entry is removed, the menu rebuilt, and
    // updateActions then disables the menu if that was the last entry, all before the message
    // appears.
    if (!sx::FileExists(path)) {
        recentPhotos_->remove(path);
        recentMenu_->rebuild();
        updateActions();
        showError(tr("Photograph Not Found").toStdString(),
                  tr("\u201C%1\u201D is no longer in %2. It may have been moved, renamed or deleted, so it "
                     "has been taken off Open Recent.")
                      .arg(TgQStringFromPath(sx::PathLastComponent(path)),
                           TgQStringFromPath(sx::PathDeletingLastComponent(path)))
                      .toStdString());
        return;
    }
    controller_->intake().loadImage(path);
}

void DesktopController::handleDragDropFiles(const std::vector<std::string>& files) {
    controller_->intake().handleDragDropFiles(files);
}

// --- Preset browser --------------------------------------------------------

std::vector<GenericEffectController*> DesktopController::getEffectList() {
    return controller_->panes().getEffectList();
}

void DesktopController::presetSelected(const std::string& name, int whichEffect) {
    // The browser may still deliver a click while an export is starting or running. Applying a
    // preset then would change the effects under the worker, so the click is dropped.
    if (isExporting())
        return;
    controller_->panes().presetSelected(name, whichEffect);
    // An applied preset makes its effect current; a refused one does not.
    if (presetBrowser_ && controller_->document().currentEffect == whichEffect)
        presetBrowser_->setAppliedPreset(whichEffect, name);
}

void DesktopController::presetDeleteButtonClicked(const std::string& name, int whichEffect) {
    controller_->panes().presetDeleteButtonClicked(name, whichEffect);
}

std::shared_ptr<const sx::ImageRgbaBytes> DesktopController::previewPhoto(float* docScale) {
    return controller_->panes().previewPhoto(docScale);
}

bool DesktopController::showsPresetsOnPhoto() {
    return controller_->panes().showsPresetsOnPhoto();
}

void DesktopController::setShowsPresetsOnPhoto(bool on) {
    controller_->panes().setShowsPresetsOnPhoto(on);
}

// --- Export ---------------------------------------------------------------

void DesktopController::savePhotoButton() {
    if (isExporting())
        return;
    // Set before the dialog opens, so that updateActions disables the other commands and a second
    // Save returns at once while the path is being asked for.
    askingForExportPath_ = true;
    updateActions();
    const std::optional<std::string> path = controller_->exporter().askForExportPath();
    askingForExportPath_ = false;
    // When the user cancels, beginSavePhoto is not called, so the exporter never enters an export.
    // Either way out must refresh the actions, which were disabled above.
    if (!path || !controller_->exporter().beginSavePhoto()) {
        updateActions();
        return;
    }
    updateActions();
    // Only the worker renders from here on: the controller holds preview
    // renders and preparations back until the export ends, and the user can
    // reach nothing that changes the document or the effects.
    exportPath_ = *path;
    // A fresh ticket for each export, so that an earlier cancel cannot carry over. The worker
    // holds its own share and can go on using it after exportFinished has dropped this one.
    exportTicket_ = std::make_shared<ExportTicket>();
    ApplicationController* c = controller_.get();
    // Path and ticket are captured by value because the worker runs on another thread and must not
    // read members that the main thread may change. The inner callback stores the progress and
    // returns false once cancel is set, which asks the exporter to stop.
    exportWatcher_.setFuture(QtConcurrent::run([c, path = *path, ticket = exportTicket_] {
        return c->exporter().renderAndWrite(path, [ticket](TgExportPhase phase, double done) {
            ticket->phase = int(phase);
            ticket->done = done;
            return !ticket->cancel;
        });
    }));
    exportProgressTimer_.start();
}

// Turns the ticket's last values into a line on the HUD. Rendering and writing pass -1 because
// they have no fraction to show; encoding passes the share done. The last argument offers Cancel,
// and is false for writing.
void DesktopController::showExportProgress() {
    if (!exportTicket_)
        return;
    const double done = exportTicket_->done;
    switch (TgExportPhase(exportTicket_->phase.load())) {
    case TgExportPhase::Rendering:
        window_.hud->showStep(tr("Rendering at full size…"), -1, true);
        break;
    case TgExportPhase::Encoding:
        window_.hud->showStep(
            tr("Saving %1…").arg(QString::fromStdString(sx::PathLastComponent(exportPath_))), done, true);
        break;
    case TgExportPhase::Writing:
        // Past the last point where it can stop: the file is replaced in one step.
        window_.hud->showStep(
            tr("Writing %1…").arg(QString::fromStdString(sx::PathLastComponent(exportPath_))), -1, false);
        break;
    }
}

// Runs in the main thread after the worker has ended. The timer stops first, so no late progress
// replaces the result. Actions are updated last, because isExporting also asks the exporter, which
// is told of the end by finishExport.
void DesktopController::exportFinished() {
    exportProgressTimer_.stop();
    const TgExportOutcome outcome = exportWatcher_.result();
    exportTicket_.reset();
    controller_->exporter().finishExport(exportPath_, outcome);
    // A cancelled or failed export leaves the saved look alone, so the title goes on showing
    // unsaved changes.
    if (outcome.written)
        markSaved();
    updateActions();
}

// Asks for the path of the exported picture and returns nothing when the dialog is cancelled or
// gives an empty path. The choice about photo information is stored only when a path is returned.
std::optional<std::string> DesktopController::runSavePanel(const std::string& startFolder,
                                                           const std::string& suggestedName,
                                                           int formatIndex) {
    // A name the dialog would not save under (a .psd or .jpeg photograph)
    // starts with the pre-selected format's extension instead, so accepting
    // the suggestion writes a file.
    std::string name = suggestedName;
    if (!TgIsSaveExtension(sx::PathExtension(name)))
        name = controller_->exporter().imageTypeChanged(formatIndex, name);

    QFileDialog dialog(&window_, tr("Save Photograph"));
    TgConfigureSaveDialog(dialog, startFolder, name, formatIndex);
    // The format menu: the name takes the chosen format's extension.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog](const QString& filter) {
        const int index = TgSaveFormatIndexOfFilter(filter);
        // The filter matches no known format, so the name and suffix stay as they are.
        if (index < 0)
            return;
        const std::string current = TgDialogCurrentPath(dialog);
        dialog.setDefaultSuffix(QString::fromStdString(TgExportExtensionForIndex(index)));
        if (!current.empty())
            dialog.selectFile(TgQStringFromPath(controller_->exporter().imageTypeChanged(index, current)));
    });
    QCheckBox* keepBox = TgAddKeepInformationBox(dialog, controller_->exporter().keepsPhotoInformation());
    if (!execDialog(dialog))
        return std::nullopt;
    const std::string path = TgDialogCurrentPath(dialog);
    if (path.empty())
        return std::nullopt;
    // The box can be null, and the stored choice then stays as it was. Otherwise the exporter and
    // the menu action are both brought to the box's state.
    if (keepBox) {
        controller_->exporter().setKeepsPhotoInformation(keepBox->isChecked());
        const QSignalBlocker quiet(keepInformationAction); // stored already
        keepInformationAction->setChecked(keepBox->isChecked());
    }
    return path;
}

// --- Windows and widgets ----------------------------------------------------

void DesktopController::setImage(TgDisplayImage image) {
    QImage picture;
    // Pictures are recognised by their buffer, not by their content: the same shared buffer gives
    // the same converted picture. A null image falls through both branches and shows an empty
    // picture.
    if (image && image == original_) {
        picture = originalPicture_; // the very picture the split view compares with
    } else if (image) {
        // Two converted pictures are kept, so switching between two buffers converts each of them
        // once. With A shown from the first slot, a new B goes into the second; a new C then
        // replaces A, because B is the one on screen.
        auto cached = std::find_if(std::begin(converted_), std::end(converted_),
                                   [&](const auto& entry) { return entry.first == image; });
        if (cached != std::end(converted_)) {
            picture = cached->second;
        } else {
            picture = TgDisplayImageFromBuffer(image.get());
            // Keep the picture shown now next to the new one.
            auto& slot = converted_[0].first == shown_ ? converted_[1] : converted_[0];
            slot = {image, picture};
        }
    }
    // Updated after the slot was chosen, since that choice needs the picture that was on screen
    // until now.
    shown_ = std::move(image);
    window_.documentView->setOriginal(originalPicture_);
    window_.documentView->setImage(picture);
    // A new picture may mean that a preview now exists or that the settings have changed, so the
    // actions and the modified marker are both worked out again.
    updateActions();
    updateTitle();
}

void DesktopController::setFileNameLabel(const std::string& name) {
    window_.imagePathLabel->setText(TgQStringFromPath(name));
    // A photograph was opened: its settings start unmodified.
    photoName_ = name;
    markSaved();
}

void DesktopController::setMainButtonsEnabled(bool enabled) {
    window_.setMainButtonsEnabled(enabled);
    updateActions();
}

// The hidden start is used up by the first call. If the window was closed last time, the first
// Presets request only selects the pane; the next request, even for Presets, brings the window up.
void DesktopController::showPane(TgPane pane) {
    // The presets pane shown at start stays hidden when the user had closed
    // the window last time; anything the user asks for shows it.
    if (keepFloatingWindowHidden_ && pane == TgPane::Presets && !window_.floatingWindow->isVisible()) {
        keepFloatingWindowHidden_ = false;
        window_.floatingWindow->selectPane(FloatingPane(pane));
        return;
    }
    keepFloatingWindowHidden_ = false;
    window_.floatingWindow->showPane(FloatingPane(pane));
}

bool DesktopController::paneShown(TgPane pane) const {
    FloatingWindow* floating = window_.floatingWindow;
    return floating->isVisible() && floating->pane(FloatingPane(pane))->isVisible();
}

void DesktopController::installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays,
                                            PlatformPanel* borders) {
    // The panels are installed first and their sliders are then handed to the history actions to
    // watch. A later change of effect must come through here too, or its sliders go unwatched.
    window_.floatingWindow->installEffectPanels(adjust, overlays, borders);
    for (PlatformPanel* panel : {adjust, overlays, borders})
        historyActions_->watchSliders(TgPanelWidget(panel));
}

void DesktopController::setOriginalImage(TgDisplayImage original) {
    // Converted before the buffer is moved into original_, which leaves the argument empty.
    // setImage compares with original_ and reuses this picture.
    originalPicture_ = TgDisplayImageFromBuffer(original.get());
    original_ = std::move(original);
    // The zoomed view's picture is the photograph at full size.
    const sx::ImageRgbaBytes* photo = controller_->document().origPhoto.get();
    window_.documentView->setPictureSize(photo ? QSize(photo->width, photo->height) : QSize());
}

void DesktopController::photoOpened(const std::string& path) {
    recentPhotos_->add(path);
    recentMenu_->rebuild();
    updateActions();
}

void DesktopController::historyChanged() {
    // The controller starts its history before the menus exist.
    if (historyActions_)
        updateActions();
}

void DesktopController::showHUD() {
    window_.showHUD();
}

void DesktopController::killHUD() {
    window_.killHUD();
}

void DesktopController::showSavePresetSheet() {
    SavePresetSheet* sheet = window_.savePresetSheet();
    // The same sheet is shown again each time. Connecting on every opening would add up, and one
    // click on Save would then save several times.
    if (!sheetConnected_) {
        sheetConnected_ = true;
        connect(sheet, &SavePresetSheet::saveClicked, this, [this](const QString& name) {
            // A refused name is shown in the sheet, where it can be corrected.
            savingPreset_ = true;
            // savingPreset_ is set around this call, so that an error reported during it goes
            // through showError into the sheet instead of a separate message box.
            controller_->panes().savePresetSheetSave(name.toStdString());
            savingPreset_ = false;
        });
        connect(sheet, &SavePresetSheet::closeClicked, this,
                [this] { controller_->panes().savePresetSheetClose(); });
    }
    sheet->beginSheet();
}

void DesktopController::closeSavePresetSheet() {
    window_.savePresetSheet()->endSheet();
}

void DesktopController::rebuildPresetBrowser() {
    if (presetBrowser_)
        presetBrowser_->buildViews();
}

void DesktopController::previewPhotoChanged() {
    if (presetBrowser_)
        presetBrowser_->previewPhotoChanged();
}

bool DesktopController::askYesNo(const std::string& title, const std::string& message) {
    return window_.askYesNo(QString::fromStdString(title), QString::fromStdString(message));
}

// While a preset is being saved the message appears in the sheet and the title is dropped; at
// other times both go to the main window.
void DesktopController::showError(const std::string& title, const std::string& message) {
    if (savingPreset_) {
        window_.savePresetSheet()->showRefusal(QString::fromStdString(message));
        return;
    }
    window_.showError(QString::fromStdString(title), QString::fromStdString(message));
}

// --- Window geometry and closing -------------------------------------------

bool DesktopController::holdsOriginalKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key sends repeated events, on some systems releases too. Letting them through would
    // make the picture flicker between original and effect.
    if (key->key() != Qt::Key_Backslash || key->isAutoRepeat())
        return false;
    // Only in this application's two windows, and never where a backslash is
    // typed as text.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        (widget->window() != &window_ && widget->window() != window_.floatingWindow))
        return false;
    // On the first press held is false and press is true, so they differ and the original is
    // shown. If the same press arrives again they are equal, and it is swallowed without a second
    // call.
    const bool press = event->type() == QEvent::KeyPress;
    if (press == originalKeyHeld_)
        return true; // the same key on its way up the parents
    if (press && !window_.originalButton->isEnabled())
        return false;
    originalKeyHeld_ = press;
    if (press)
        controller_->renderer().showOriginal();
    else
        controller_->renderer().hideOriginal();
    return true;
}

// Installed on both the main window and the application: the first for closing, the second so that
// the key is seen whichever widget has the focus.
bool DesktopController::eventFilter(QObject* watched, QEvent* event) {
    if (holdsOriginalKey(watched, event))
        return true;
    if (watched == &window_ && event->type() == QEvent::Close) {
        // The export's render reads the document; the window stays until it
        // is written or cancelled.
        if (isExporting()) {
            // Ignoring the event keeps the window open, and returning true keeps the event from
            // reaching the window, which could otherwise accept it.
            event->ignore();
            return true;
        }
        // The session goes first because saveWindowGeometry ends with the synchronize that covers
        // both.
        saveSession();
        saveWindowGeometry(); // synchronizes
    }
    return QObject::eventFilter(watched, event);
}

void DesktopController::restoreWindowGeometry() {
    const std::optional<std::string> stored = platform_.stringForKey(kGeometryKey);
    if (stored && !stored->empty())
        window_.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*stored)));
    // Accepts exactly two whole numbers: "-5,40" becomes the point (-5, 40), while "120", "a,b" or
    // a missing value leave the floating window's position alone.
    const QStringList corner =
        QString::fromStdString(platform_.stringForKey(kFloatingPositionKey).value_or("")).split(',');
    bool xOk = false, yOk = false;
    if (corner.size() == 2) {
        const int x = corner[0].toInt(&xOk), y = corner[1].toInt(&yOk);
        if (xOk && yOk)
            window_.floatingWindow->setRememberedPosition(QPoint(x, y));
    }
    // Only a stored "0" keeps the floating window hidden. On a first run there is no value, so the
    // window comes up.
    keepFloatingWindowHidden_ = platform_.stringForKey(kFloatingShownKey) == std::optional<std::string>("0");
}

void DesktopController::saveWindowGeometry() {
    platform_.setString(kGeometryKey, window_.saveGeometry().toBase64().toStdString());
    FloatingWindow* floating = window_.floatingWindow;
    const bool shown = floating->isVisible();
    // A window never brought up has no place of its own to remember.
    if (shown || floating->hasBeenPlaced()) {
        // The frame's corner, title bar included. When this is skipped, a position stored by an
        // earlier session remains.
        const QPoint corner = floating->frameGeometry().topLeft();
        platform_.setString(kFloatingPositionKey, QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
    }
    platform_.setString(kFloatingShownKey, shown ? "1" : "0");
    platform_.synchronize();
}
