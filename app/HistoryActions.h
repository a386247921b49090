// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu's Undo and Redo over the look's history (EditHistory): each
// named after the step it applies ("Undo Tint strength"), with its keys -
// Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y - working whichever of the application's
// windows has the focus. A slider of the effect panels reports pressing and
// letting go of its handle, so that a drag is one step.
#pragma once

#include <QObject>

class EditHistory;
class QAction;
class QMenu;
class QWidget;

class HistoryActions : public QObject {
    Q_OBJECT

  public:
    // Adds the two actions to `edit`.
    HistoryActions(QMenu* edit, EditHistory& history, QObject* parent = nullptr);

    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;

    // Names and enables both from the history; both off while `busy`.
    void update(bool busy);
    // Every slider in `panel` holds the history from press to release; a
    // slider already watched is left as it is.
    void watchSliders(QWidget* panel);

  private:
    EditHistory& history_;
};
