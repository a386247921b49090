// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentPhotosMenu.h"

#include "PhotoDialogs.h"
#include "RecentPhotos.h"
#include "SxFiles.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {
// Set as a dynamic property on the photograph entries alone, so photoActions() can pick them out
// from the separator and the clear action that share the menu.
const char kPhotoEntry[] = "tgRecentPhoto";
} // namespace

RecentPhotosMenu::RecentPhotosMenu(QMenu* menu, RecentPhotos& recent, Chooser chosen, QObject* parent)
    : QObject(parent), menu_(menu), recent_(recent), chosen_(std::move(chosen)) {
    menu_->setToolTipsVisible(true);
    rebuild();
}

QList<QAction*> RecentPhotosMenu::photoActions() const {
    QList<QAction*> entries;
    for (QAction* action : menu_->actions())
        if (action->property(kPhotoEntry).toBool())
            entries.push_back(action);
    return entries;
}

// Empties the menu and fills it again from recent_, so it has to be called after a change to the
// list; the clear action does so itself.
void RecentPhotosMenu::rebuild() {
    // Later, not now: the entry that asked for the rebuild may be the one
    // whose signal is running.
    for (QAction* action : menu_->actions()) {
        // Leaves the menu at once, so old and new entries are never listed together, while
        // deletion waits for the event loop.
        menu_->removeAction(action);
        action->deleteLater();
    }
    const std::vector<std::string>& paths = recent_.paths();
    const auto nameOf = [](const std::string& path) { return sx::PathLastComponent(path); };
    for (size_t i = 0; i < paths.size(); ++i) {
        // Copied because the action's lambda keeps it: a reference into the list would dangle once
        // the list is changed or reordered.
        const std::string path = paths[i];
        const std::string name = nameOf(path);
        // A single & in a menu text marks the shortcut letter, so "a&b.jpg" is written "a&&b.jpg"
        // to show as typed.
        QString text = TgQStringFromPath(name).replace('&', QStringLiteral("&&"));
        const bool nameTwice = std::count_if(paths.begin(), paths.end(), [&](const std::string& other) {
                                   // The count includes the entry itself, hence more than 1:
                                   // /a/x.jpg and /b/x.jpg both get their folder added.
                                   return nameOf(other) == name;
                               }) > 1;
        if (nameTwice)
            text += tr(" \u2014 %1")
                        .arg(TgQStringFromPath(sx::PathDeletingLastComponent(path)))
                        .replace('&', QStringLiteral("&&"));
        // 1 to 9 by their digit, the tenth by its 0.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QAction* action =
            menu_->addAction(number + QLatin1Char(' ') + text, this, [this, path] { chosen_(path); });
        action->setProperty(kPhotoEntry, true);
        action->setToolTip(TgQStringFromPath(path));
        action->setStatusTip(TgQStringFromPath(path));
    }
    menu_->addSeparator();
    clearAction_ = menu_->addAction(tr("&Clear Menu"), this, [this] {
        recent_.clear();
        rebuild();
    });
    clearAction_->setEnabled(!paths.empty());
    menu_->setEnabled(!paths.empty());
}
