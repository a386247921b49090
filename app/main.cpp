// The desktop application's entry point.
//
// TG_SCREENSHOT=<file.png>: once the window has been up for
// TG_SCREENSHOT_DELAY_MS milliseconds (default 1000), save a picture of it to
// that file and quit; the exit status tells whether the file was written.
#include "MainWindow.h"
#include "QtPlatform.h"

#include <QApplication>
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
    QApplication::setDesktopFileName(QStringLiteral("tintaglow"));

    QtPlatform platform;
    PlatformServices::setCurrent(&platform);

    MainWindow window;
    window.show();
    scheduleScreenshot(&window);

    const int status = app.exec();
    PlatformServices::setCurrent(nullptr);
    return status;
}
