#include "MainWindow.h"

#include "DocumentView.h"
#include "DrawerView.h"
#include "HeadsUpDisplay.h"
#include "MouseDownButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Tintaglow"));

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* drawer = new DrawerView(central);
    auto* buttons = new QVBoxLayout(drawer);
    buttons->setContentsMargins(12, 12, 12, 12);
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
    column->addWidget(documentView, 1);
    imagePathLabel = new QLabel(picture);
    imagePathLabel->setAlignment(Qt::AlignCenter);
    imagePathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(imagePathLabel);
    row->addWidget(picture, 1);

    hud = new HeadsUpDisplay(documentView);

    setCentralWidget(central);
    resize(1000, 680);
}
