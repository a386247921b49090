// SPDX-License-Identifier: GPL-3.0-or-later
// File > Open Recent over RecentPhotos: one entry per photograph, most
// recent first, showing its file name (and its folder when another entry
// has the same name; the whole path as its tip), then Clear Menu. Choosing
// an entry hands its path to the owner, which opens it.
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QAction;
class QMenu;
class RecentPhotos;

class RecentPhotosMenu : public QObject {
    Q_OBJECT

  public:
    using Chooser = std::function<void(const std::string& path)>;

    // Fills `menu` (the Open Recent submenu) from `recent`.
    RecentPhotosMenu(QMenu* menu, RecentPhotos& recent, Chooser chosen, QObject* parent = nullptr);

    QMenu* menu() const { return menu_; }
    // The entries of the photographs, most recent first.
    QList<QAction*> photoActions() const;
    QAction* clearAction() const { return clearAction_; }

    // Lists the photographs again; the submenu can be opened only when it
    // lists some.
    void rebuild();

  private:
    QMenu* menu_;
    RecentPhotos& recent_;
    Chooser chosen_;
    QAction* clearAction_ = nullptr;
};
