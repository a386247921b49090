// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop application's entry point.
//
// tintaglow [photo]: a photograph named on the command line (the desktop's
// "open with") is opened once the window is up, as the system's hand-over.
//
// TG_SCREENSHOT=<file.png>: once the window has been up for
// TG_SCREENSHOT_DELAY_MS milliseconds (default 1000), save a picture of it to
// that file and quit; the exit status tells whether the file was written.
#include "DesktopController.h"
#include "MainWindow.h"
#include "PhotoDialogs.h"
#include "PlatformFolders.h"
#include "QtPlatform.h"
#include "SxImageResource.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

void scheduleScreenshot(QWidget* window) {
    const QString path = qEnvironmentVariable("TG_SCREENSHOT");
    if (path.isEmpty())
        return;
    bool ok = false;
    int delay = qEnvironmentVariableIntValue("TG_SCREENSHOT_DELAY_MS", &ok);
    if (!ok || delay < 0)
        delay = 1000;
    QTimer::singleShot(delay, window, [window, path] {
        const bool saved = window->grab().save(path, "PNG");
        if (!saved)
            std::fprintf(stderr, "tintaglow: could not write the screenshot %s\n", qPrintable(path));
        QApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintaglow"));
    QApplication::setApplicationVersion(QString::fromStdString(TgBundleVersion()));
    QApplication::setDesktopFileName(QStringLiteral("tintaglow"));

    QCommandLineParser arguments;
    arguments.setApplicationDescription(QApplication::tr("Turns a photograph into an old photograph."));
    arguments.addHelpOption();
    arguments.addVersionOption();
    arguments.addPositionalArgument(QStringLiteral("photo"), QApplication::tr("A photograph to open."),
                                    QStringLiteral("[photo]"));
    arguments.process(app);

    QtPlatform platform;
    PlatformServices::setCurrent(&platform);
    // Background textures and borders come from the folder this program
    // was installed with, wherever it is started from.
    sx::SetResourceFolder(platform.resourceFolder());

    int status = 0;
    {
        MainWindow window;
        DesktopController desktop(window, platform);
        window.show();
        desktop.applicationDidFinishLaunching();
        const QStringList photos = arguments.positionalArguments();
        if (!photos.isEmpty())
            desktop.applicationOpenFile(TgPathFromQString(QFileInfo(photos.front()).absoluteFilePath()));
        scheduleScreenshot(&window);
        status = app.exec();
    }
    PlatformServices::setCurrent(nullptr);
    return status;
}
