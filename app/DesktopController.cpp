// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopController.h"

#include "ExportFormats.h"
#include "FloatingWindow.h"
#include "HeadsUpDisplay.h"
#include "MainWindow.h"
#include "MouseDownButton.h"
#include "PhotoDialogs.h"
#include "PresetCategoryList.h"
#include "QtImageBridge.h"
#include "SavePresetSheet.h"
#include "SxFiles.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const char kGeometryKey[] = "MainWindowGeometry";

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

DesktopController::DesktopController(MainWindow& window, PlatformServices& platform)
    : window_(window), platform_(platform) {
    controller_ = std::make_unique<ApplicationController>(*this, platform_);
    connectWindow();
}

DesktopController::DesktopController(MainWindow& window, PlatformServices& platform,
                                     ApplicationController::EffectList effects)
    : window_(window), platform_(platform) {
    controller_ = std::make_unique<ApplicationController>(*this, platform_, std::move(effects));
    connectWindow();
}

DesktopController::~DesktopController() {
    // The worker reads the document and the effects: it must be done before
    // either goes.
    if (hiResWatcher_.isRunning()) {
        hiResWatcher_.disconnect(this);
        hiResWatcher_.waitForFinished();
        delete hiResWatcher_.result();
    }
    window_.removeEventFilter(this);
    if (presetBrowser_)
        presetBrowser_->setDelegate(nullptr);
    if (window_.documentView->delegate() == this)
        window_.documentView->setDelegate(nullptr);
    // The effects' panels sit in the floating window's panes; take them out
    // before the effects that own them go.
    window_.floatingWindow->installEffectPanels(nullptr, nullptr, nullptr);
    controller_.reset();
}

void DesktopController::connectWindow() {
    window_.documentView->setDelegate(this);
    window_.installEventFilter(this);

    presetBrowser_ = new PresetCategoryList;
    presetBrowser_->setDelegate(this);
    window_.floatingWindow->setPresetBrowser(presetBrowser_);
    presetBrowser_->layOutCategories();
    presetBrowser_->buildViews();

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
    connect(&hiResWatcher_, &QFutureWatcher<sx::ImageRgbaBytes*>::finished, this,
            &DesktopController::hiResRenderFinished);

    createActions();
    restoreWindowGeometry();
    updateActions();
}

void DesktopController::createActions() {
    QMenu* file = window_.menuBar()->addMenu(tr("&File"));
    openAction = file->addAction(tr("&Open…"), this, &DesktopController::getPhotoButton);
    openAction->setShortcut(QKeySequence::Open);
    openAction->setStatusTip(tr("Open a photograph"));
    saveAction = file->addAction(tr("&Save…"), this, &DesktopController::savePhotoButton);
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setStatusTip(tr("Save the picture at full size"));
    file->addSeparator();
    quitAction = file->addAction(tr("&Quit"), &window_, &QWidget::close);
    quitAction->setShortcut(QKeySequence::Quit);

    QMenu* help = window_.menuBar()->addMenu(tr("&Help"));
    ApplicationController* c = controller_.get();
    userGuideAction = help->addAction(tr("&User Guide"), this, [c] { c->panes().tintaglowInfoButton(); });
    userGuideAction->setShortcut(QKeySequence::HelpContents);
    aboutAction = help->addAction(tr("&About Tintaglow"), this, &DesktopController::showAbout);
}

void DesktopController::updateActions() {
    const bool busy = isExporting();
    openAction->setEnabled(!busy);
    saveAction->setEnabled(!busy && controller_->document().scaledCropPhoto != nullptr);
    quitAction->setEnabled(!busy);
    // The floating window's panels and the colour chips' dialog change the
    // effects the render reads.
    window_.floatingWindow->setEnabled(!busy);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* colours = qobject_cast<QColorDialog*>(top))
            colours->setEnabled(!busy);
}

void DesktopController::showAbout() {
    QMessageBox::about(&window_, tr("About Tintaglow"),
                       tr("<h3>Tintaglow %1</h3><p>Turns a photograph into an old photograph.</p>")
                           .arg(QString::fromStdString(platform_.bundleVersion())));
}

void DesktopController::applicationDidFinishLaunching() {
    connect(window_.originalButton, &MouseDownButton::mouseDown, this,
            [this] { controller_->renderer().showOriginal(); });
    // Also when released outside the button: the render always comes back.
    connect(window_.originalButton, &MouseDownButton::mouseUp, this,
            [this] { controller_->renderer().hideOriginal(); });
    controller_->applicationDidFinishLaunching();
}

bool DesktopController::applicationOpenFile(const std::string& path) {
    return controller_->intake().applicationOpenFile(path);
}

bool DesktopController::isExporting() const {
    return hiResWatcher_.isRunning() || controller_->exporter().exportInProgress();
}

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
    controller_->intake().rememberOpenPanelDirectory(sx::PathDeletingLastComponent(path));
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

// --- Export ---------------------------------------------------------------

void DesktopController::savePhotoButton() {
    if (isExporting())
        return;
    controller_->panes().showHUD();
    controller_->panes().disableMainButtons();
    if (!controller_->exporter().beginSavePhoto())
        return;
    updateActions();
    // Only the worker renders from here on: the controller holds preview
    // renders and preparations back until the export ends, and the user can
    // reach nothing that changes the document or the effects.
    ApplicationController* c = controller_.get();
    hiResWatcher_.setFuture(QtConcurrent::run([c] { return c->renderer().RenderHiResEffect().release(); }));
}

void DesktopController::hiResRenderFinished() {
    std::unique_ptr<sx::ImageRgbaBytes> render(hiResWatcher_.result());
    // Queues the save dialog and the write to a later turn of this loop.
    controller_->exporter().adoptHiResForSave(std::move(render));
}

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
        if (index < 0)
            return;
        const std::string current = TgDialogCurrentPath(dialog);
        dialog.setDefaultSuffix(QString::fromStdString(TgExportExtensionForIndex(index)));
        if (!current.empty())
            dialog.selectFile(TgQStringFromPath(controller_->exporter().imageTypeChanged(index, current)));
    });
    if (!execDialog(dialog))
        return std::nullopt;
    const std::string path = TgDialogCurrentPath(dialog);
    if (path.empty())
        return std::nullopt;
    return path;
}

// --- Windows and widgets ----------------------------------------------------

void DesktopController::setImage(TgDisplayImage image) {
    QImage picture;
    if (image) {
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
    shown_ = std::move(image);
    window_.documentView->setImage(picture);
    updateActions();
}

void DesktopController::setFileNameLabel(const std::string& name) {
    window_.imagePathLabel->setText(TgQStringFromPath(name));
}

void DesktopController::setMainButtonsEnabled(bool enabled) {
    window_.setMainButtonsEnabled(enabled);
    updateActions();
}

void DesktopController::showPane(TgPane pane) {
    window_.floatingWindow->showPane(FloatingPane(pane));
}

void DesktopController::installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays,
                                            PlatformPanel* borders) {
    window_.floatingWindow->installEffectPanels(adjust, overlays, borders);
}

void DesktopController::showHUD() {
    window_.showHUD();
}

void DesktopController::killHUD() {
    window_.killHUD();
}

void DesktopController::showSavePresetSheet() {
    SavePresetSheet* sheet = window_.savePresetSheet();
    if (!sheetConnected_) {
        sheetConnected_ = true;
        connect(sheet, &SavePresetSheet::saveClicked, this, [this](const QString& name) {
            // A refused name is shown in the sheet, where it can be corrected.
            savingPreset_ = true;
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

bool DesktopController::askYesNo(const std::string& title, const std::string& message) {
    return window_.askYesNo(QString::fromStdString(title), QString::fromStdString(message));
}

void DesktopController::showError(const std::string& title, const std::string& message) {
    if (savingPreset_) {
        window_.savePresetSheet()->showRefusal(QString::fromStdString(message));
        return;
    }
    window_.showError(QString::fromStdString(title), QString::fromStdString(message));
}

// --- Window geometry and closing -------------------------------------------

bool DesktopController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close) {
        // The export's render reads the document; the window stays until it
        // is written or cancelled.
        if (isExporting()) {
            event->ignore();
            return true;
        }
        saveWindowGeometry();
    }
    return QObject::eventFilter(watched, event);
}

void DesktopController::restoreWindowGeometry() {
    const std::optional<std::string> stored = platform_.stringForKey(kGeometryKey);
    if (stored && !stored->empty())
        window_.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*stored)));
}

void DesktopController::saveWindowGeometry() {
    platform_.setString(kGeometryKey, window_.saveGeometry().toBase64().toStdString());
    platform_.synchronize();
}
