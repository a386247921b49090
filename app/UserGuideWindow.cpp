// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserGuideWindow.h"

#include "PlatformServices.h"

#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

// Tries the platform's browser first and falls back on a QTextBrowser only for a local file; a web
// address ends in a message instead. A null answer therefore means either that the browser took
// the address or that the user was told of it.
QWidget* TgOpenUserGuide(QWidget* parent, const std::string& address) {
    if (PlatformServices::current().openUrl(address))
        return nullptr;
    const QUrl url(QString::fromStdString(address));
    if (!url.isLocalFile()) {
        QMessageBox::information(parent, QObject::tr("No Web Browser"),
                                 QObject::tr("There is no web browser to show the page. Open this address in "
                                             "one: %1")
                                     .arg(url.toString()));
        return nullptr;
    }
    auto* guide = new QTextBrowser(parent);
    // Without this flag a widget with a parent would be drawn inside it; with it, the guide is a
    // window of its own that the parent still owns.
    guide->setWindowFlag(Qt::Window);
    guide->setAttribute(Qt::WA_DeleteOnClose);
    guide->setObjectName(QStringLiteral("userGuideWindow"));
    guide->setWindowTitle(QObject::tr("Tintaglow User Guide"));
    guide->setOpenExternalLinks(false);
    guide->setSource(url);
    guide->resize(760, 820);
    guide->show();
    return guide;
}
