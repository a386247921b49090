// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture of the desktop application's tests: the Qt services with
// their settings, user data and home folder in temporary folders, the main
// window with its DesktopController and the real effects, small photographs
// written on demand, and an answerer for message boxes.
#pragma once

#include "DesktopController.h"
#include "MainWindow.h"
#include "PhotoDialogs.h"
#include "panel_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

// Sets an environment variable while alive.
class TgScopedEnv {
  public:
    TgScopedEnv(const char* name, const QByteArray& value)
        : name_(name), previous_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~TgScopedEnv() {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    QByteArray previous_;
    bool had_;
};

// Clicks `answer` (else the only way out) on every message box that comes up
// while alive, and keeps what each said.
class TgMessageBoxAnswerer {
  public:
    explicit TgMessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible())
                    continue;
                titles.push_back(box->windowTitle().toStdString());
                texts.push_back(box->text().toStdString());
                if (QAbstractButton* button = box->button(answer))
                    button->click();
                else
                    box->reject();
            }
        });
        timer_.start();
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;

  private:
    QTimer timer_;
};

class DesktopTest : public testing::Test {
  protected:
    DesktopTest()
        : home_("HOME", folder_.path().toUtf8()),
          data_("XDG_DATA_HOME", (folder_.path() + "/data").toUtf8()) {
        makeDesktop();
    }
    ~DesktopTest() override { closeDesktop(); }

    void makeDesktop() {
        window = std::make_unique<MainWindow>();
        desktop = std::make_unique<DesktopController>(*window, platform.platform());
        window->show();
        desktop->applicationDidFinishLaunching();
    }
    void closeDesktop() {
        desktop.reset();
        window.reset();
    }

    const TgDocument& document() { return desktop->controller().document(); }
    std::string home() const { return folder_.path().toStdString(); }

    // A width x height photograph at <home>/<name> (format from the name),
    // a diagonal gradient so renders have something to work on.
    std::string writePhoto(const QString& name, int width = 120, int height = 90) {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(40 + 200 * x / width, 60 + 150 * y / height, 90));
        const QString path = folder_.path() + "/" + name;
        EXPECT_TRUE(image.save(path, QFileInfo(name).suffix().toLower() == "jpg" ? "JPEG" : nullptr))
            << path.toStdString();
        return TgPathFromQString(path);
    }

    // Loads a photograph as the system's hand-over and waits for its render.
    bool openAndRender(const std::string& path) {
        if (!desktop->applicationOpenFile(path))
            return false;
        return waitForRender();
    }
    bool waitForRender() {
        return TgProcessEventsUntil(
            [this] { return document().previewImage && desktop->image() && !desktop->isExporting(); });
    }
    // Runs the loop for `ms` milliseconds.
    static void spin(int ms) {
        TgProcessEventsUntil([] { return false; }, ms);
    }

    TgCurrentQtPlatform platform;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DesktopController> desktop;

  private:
    QTemporaryDir folder_;
    TgScopedEnv home_;
    TgScopedEnv data_;
};
