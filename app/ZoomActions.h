// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's zoom: Fit (Ctrl+0), Actual Pixels (Ctrl+1), Zoom In
// (Ctrl++, also Ctrl+=) and Zoom Out (Ctrl+-), working whichever of the
// application's windows has the focus, on the main window's document view.
// The view asks for the pixels in sight (regionWanted); they are rendered
// on a RegionWorker from the document's RenderDriver and handed back.
#pragma once

#include <QObject>

class DocumentView;
class QAction;
class QMenu;
class RegionWorker;
class RenderDriver;

class ZoomActions : public QObject {
    Q_OBJECT

  public:
    // Adds the four actions to `view` and connects the view to the renders.
    ZoomActions(QMenu* view, DocumentView* documentView, RenderDriver& renderer, QObject* parent = nullptr);

    QAction* fitAction = nullptr;
    QAction* actualAction = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    RegionWorker* worker() const { return worker_; }

    // All four need a photograph.
    void update(bool hasPhoto);

  private:
    DocumentView* view_;
    RenderDriver& renderer_;
    RegionWorker* worker_;
};
