// The main window's layout: the document view with the export's heads-up
// display over it, the photograph's file-name label, and the eight main
// buttons on a side panel. Layout only: the application controller connects
// the buttons and the view to its own operations.
#pragma once

#include <QMainWindow>

class DocumentView;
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
};
