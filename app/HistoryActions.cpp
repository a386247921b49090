// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryActions.h"

#include "EditHistory.h"

#include <QAction>
#include <QMenu>
#include <QSlider>

namespace {
// Marks a slider whose handle already reports to the history.
const char kWatchedProperty[] = "tgHistoryWatched";
} // namespace

// Connects two menu actions and the panels' sliders to one edit history, which is held by
// reference and must outlive this object. The actions only call undo and redo; their labels and
// enabled state change when update is called, so the owner must call it after the history changes.
HistoryActions::HistoryActions(QMenu* edit, EditHistory& history, QObject* parent)
    : QObject(parent), history_(history) {
    undoAction = edit->addAction(tr("&Undo"), this, [this] { history_.undo(); });
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = edit->addAction(tr("&Redo"), this, [this] { history_.redo(); });
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The floating window's panels are where most edits happen.
    for (QAction* action : {undoAction, redoAction})
        action->setShortcutContext(Qt::ApplicationShortcut);
    update(false);
}

void HistoryActions::update(bool busy) {
    const QString undoName = QString::fromStdString(history_.undoName());
    const QString redoName = QString::fromStdString(history_.redoName());
    // With no step to name, the label falls back to the plain word.
    undoAction->setText(undoName.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(undoName));
    redoAction->setText(redoName.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(redoName));
    undoAction->setEnabled(!busy && history_.canUndo());
    redoAction->setEnabled(!busy && history_.canRedo());
}

void HistoryActions::watchSliders(QWidget* panel) {
    if (!panel)
        return;
    // Finds sliders at any depth, but only those that exist now; a panel that gains sliders later
    // must be passed again.
    for (QSlider* slider : panel->findChildren<QSlider*>()) {
        // Without this mark, a second call would connect the slider twice and hold the history
        // twice for each press.
        if (slider->property(kWatchedProperty).toBool())
            continue;
        slider->setProperty(kWatchedProperty, true);
        connect(slider, &QSlider::sliderPressed, this, [this] { history_.hold(); });
        connect(slider, &QSlider::sliderReleased, this, [this] { history_.release(); });
    }
}
