// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop application's entry point.
//
// tintaglow [photo]: a photograph named on the command line (the desktop's
// "open with") is opened once the window is up, as the system's hand-over.
// --help and --version are answered before any window system is touched,
// so they work without a display.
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
#include <cstring>
#include <optional>

namespace {

void describeArguments(QCommandLineParser& arguments) {
    arguments.setApplicationDescription(QCoreApplication::translate("main", "Turns a photograph into an old photograph."));
    arguments.addHelpOption();
    arguments.addVersionOption();
    arguments.addPositionalArgument(QStringLiteral("photo"), QCoreApplication::translate("main", "A photograph to open."),
                                    QStringLiteral("[photo]"));
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Tintaglow"));
    QCoreApplication::setApplicationVersion(QString::fromStdString(TgBundleVersion()));
}

// The exit status when the command line only asks for help or the version;
// nothing otherwise. QApplication needs a display (and aborts without one),
// so these are answered with a core application only.
std::optional<int> answerWithoutWindow(int argc, char** argv) {
    bool asks = false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char* option : {"--help", "-h", "-?", "--help-all", "--version", "-v"})
            asks = asks || std::strcmp(argv[i], option) == 0;
    if (!asks)
        return std::nullopt;
    QCoreApplication core(argc, argv);
    nameApplication();
    QCommandLineParser arguments;
    describeArguments(arguments);
    arguments.process(core); // prints and exits for help and version
    return 0;
}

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
    if (const std::optional<int> status = answerWithoutWindow(argc, argv))
        return *status;
    QApplication app(argc, argv);
    nameApplication();
    QApplication::setDesktopFileName(QStringLiteral("org.tintaglow.Tintaglow"));

    QCommandLineParser arguments;
    describeArguments(arguments);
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
        // The last session's effect and settings; its photograph unless one is handed over.
        desktop.restoreLastSession(photos.isEmpty());
        if (!photos.isEmpty())
            desktop.applicationOpenFile(TgPathFromQString(QFileInfo(photos.front()).absoluteFilePath()));
        scheduleScreenshot(&window);
        status = app.exec();
    }
    PlatformServices::setCurrent(nullptr);
    return status;
}
