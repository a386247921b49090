// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "DocumentView.h"
#include "DrawerView.h"
#include "FloatingWindow.h"
#include "HeadsUpDisplay.h"
#include "MouseDownButton.h"
#include "SavePresetSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out a column of command buttons beside the picture view and creates the progress panel and
// the floating window. No button is connected to an action here: other code reaches them through
// the members and switches them together with setMainButtonsEnabled. Get Photo alone starts
// enabled. The remaining methods offer the controlling code a progress display, a save sheet made
// on demand, and two message boxes that wait for an answer.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Tintaglow"));

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* drawer = new DrawerView(central);
    auto* buttons = new QVBoxLayout(drawer);
    buttons->setContentsMargins(12, 12, 12, 12);
    // Adds the buttons from top to bottom in the order of the calls, and returns the pointer so
    // that creating, adding and storing fit in one statement.
    auto addButton = [&](QPushButton* button) {
        button->setEnabled(false); // until a photograph is loaded
        buttons->addWidget(button);
        return button;
    };
    getPhotoButtonRef = addButton(new QPushButton(tr("Get Photo"), drawer));
    getPhotoButtonRef->setEnabled(true);
    buttons->addSpacing(12);
    styleButtonRef = addButton(new QPushButton(tr("Styles"), drawer));
    adjustButtonRef = addButton(new QPushButton(tr("Adjust"), drawer));
    bordersButtonRef = addButton(new QPushButton(tr("Borders"), drawer));
    overlaysButtonRef = addButton(new QPushButton(tr("Textures"), drawer));
    randomizeButtonRef = addButton(new QPushButton(tr("Randomize"), drawer));
    buttons->addStretch(1);
    originalButton = new MouseDownButton(tr("Original"), drawer);
    addButton(originalButton);
    saveButtonRef = addButton(new QPushButton(tr("Save"), drawer));
    row->addWidget(drawer);

    auto* picture = new QWidget(central);
    auto* column = new QVBoxLayout(picture);
    column->setContentsMargins(8, 8, 8, 8);
    documentView = new DocumentView(picture);
    documentView->setMinimumSize(400, 300);
    // The stretch gives the picture all the spare height, leaving the path label just the line it
    // needs.
    column->addWidget(documentView, 1);
    imagePathLabel = new QLabel(picture);
    imagePathLabel->setAlignment(Qt::AlignCenter);
    imagePathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(imagePathLabel);
    row->addWidget(picture, 1);

    // Its parent is the picture view, not the window, so the panel is centred over the picture and
    // follows that view's size.
    hud = new HeadsUpDisplay(documentView);

    setCentralWidget(central);
    resize(1000, 680);

    getPhotoButtonRef->setToolTip(tr("Open a photograph (JPEG, PNG, TIFF or PSD)."));
    styleButtonRef->setToolTip(tr("Show the presets of both effects."));
    adjustButtonRef->setToolTip(tr("Show the current effect's adjustments."));
    bordersButtonRef->setToolTip(tr("Choose a border for the picture."));
    overlaysButtonRef->setToolTip(tr("Choose the paper texture the photograph is printed on."));
    randomizeButtonRef->setToolTip(tr("Apply a preset picked at random."));
    originalButton->setToolTip(tr("Hold to see the photograph without the effect."));
    saveButtonRef->setToolTip(tr("Save the picture at full size as JPEG, PNG or TIFF."));

    // As a child of this window it is deleted with it, though it appears on screen as a window of
    // its own.
    floatingWindow = new FloatingWindow(this);
}

std::array<QAbstractButton*, 8> MainWindow::mainButtons() const {
    return {getPhotoButtonRef, styleButtonRef, adjustButtonRef, bordersButtonRef,
            overlaysButtonRef, saveButtonRef,  originalButton,  randomizeButtonRef};
}

// Covers Get Photo as well, so passing false also stops another photograph from being opened with
// that button.
void MainWindow::setMainButtonsEnabled(bool enabled) {
    for (QAbstractButton* button : mainButtons())
        button->setEnabled(enabled);
}

void MainWindow::showHUD() {
    hud->showHUD();
}

void MainWindow::killHUD() {
    hud->killHUD();
}

// The sheet is made on first use and the same one is returned afterwards; this window owns it, so
// callers must not delete it.
SavePresetSheet* MainWindow::savePresetSheet() {
    if (!savePresetSheet_)
        savePresetSheet_ = new SavePresetSheet(this);
    return savePresetSheet_;
}

bool MainWindow::askYesNo(const QString& title, const QString& message) {
    QMessageBox question(QMessageBox::Question, title, message, QMessageBox::Yes | QMessageBox::No, this);
    question.setWindowModality(Qt::WindowModal);
    // Enter on its own therefore answers No, so a hasty key press does not confirm.
    question.setDefaultButton(QMessageBox::No);
    // Returns only when the box closes, and closing it without choosing Yes counts as No. Events
    // are still handled while it waits, so other code may run before the answer comes.
    return question.exec() == QMessageBox::Yes;
}

void MainWindow::showError(const QString& title, const QString& message) {
    QMessageBox report(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
    report.setWindowModality(Qt::WindowModal);
    // Waits until the message is dismissed, so the caller goes on only after the user has closed
    // it.
    report.exec();
}
