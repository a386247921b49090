// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZoomActions.h"

#include "DocumentView.h"
#include "RegionWorker.h"
#include "RenderDriver.h"

#include <QAction>
#include <QMenu>

// Wires a loop between the document view and a background worker. The view emits regionWanted, the
// renderer turns the rectangle into a job carrying the view's serial, the worker runs it, and
// regionReady hands the result to setRegion. The menu actions call the view's zoom slots directly,
// so they start this loop only through the view.
ZoomActions::ZoomActions(QMenu* view, DocumentView* documentView, RenderDriver& renderer, QObject* parent)
    : QObject(parent), view_(documentView), renderer_(renderer), worker_(new RegionWorker(this)) {
    fitAction = view->addAction(tr("&Fit"), view_, &DocumentView::zoomToFit);
    fitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    actualAction = view->addAction(tr("&Actual Pixels"), view_, &DocumentView::zoomToActual);
    actualAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    actualAction->setStatusTip(tr("Show the picture's own pixels, as saving writes them"));
    zoomInAction = view->addAction(tr("Zoom &In"), view_, &DocumentView::zoomIn);
    // Ctrl+= too: on most keyboards + is shifted =.
    zoomInAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction = view->addAction(tr("Zoom &Out"), view_, &DocumentView::zoomOut);
    zoomOutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    // The floating window has the focus while the sliders are in use.
    for (QAction* action : {fitAction, actualAction, zoomInAction, zoomOutAction})
        action->setShortcutContext(Qt::ApplicationShortcut);

    connect(view_, &DocumentView::regionWanted, this, [this](quint64 serial, QRect rect, bool original) {
        // A null job (no photograph) cancels whatever is on its way.
        worker_->request(renderer_.regionJob(RegionRect{rect.x(), rect.y(), rect.width(), rect.height()},
                                             original, serial));
    });
    connect(worker_, &RegionWorker::regionReady, view_, &DocumentView::setRegion);
    // A zoom of 0 stands for fit, as in TgZoom::zoomOut, and a region still on its way is then no
    // longer wanted.
    connect(view_, &DocumentView::zoomChanged, this, [this](double zoom) {
        if (zoom <= 0.0)
            worker_->cancel();
    });
    // The actions start disabled and stay so until update(true) is called.
    update(false);
}

// A disabled action's shortcut does not fire either, so this also switches off the
// application-wide keys.
void ZoomActions::update(bool hasPhoto) {
    for (QAction* action : {fitAction, actualAction, zoomInAction, zoomOutAction})
        action->setEnabled(hasPhoto);
}
