// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixtures of the panel tests: the Qt platform services installed for
// one test, a resource folder made of tiny PNGs in a temporary folder, and a
// delegate that does what the application does with an effect's requests
// (renderControls re-renders now, closeControls 0.125 s later on the loop).
#pragma once

#include "GenericEffectViewProtocol.h"
#include "QtPlatform.h"
#include "qt_test_util.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Points TINTAGLOW_RESOURCES at a fresh temporary folder while it lives.
class TgTempResources {
  public:
    TgTempResources()
        : previous_(qgetenv("TINTAGLOW_RESOURCES")),
          hadPrevious_(qEnvironmentVariableIsSet("TINTAGLOW_RESOURCES")) {
        qputenv("TINTAGLOW_RESOURCES", folder_.path().toUtf8());
    }
    ~TgTempResources() {
        if (hadPrevious_)
            qputenv("TINTAGLOW_RESOURCES", previous_);
        else
            qunsetenv("TINTAGLOW_RESOURCES");
    }
    QString path() const { return folder_.path(); }

    // A size x size PNG of one colour at <folder>/<name>.
    bool writeImage(const QString& folder, const QString& name, QColor colour = Qt::gray,
                    int size = 4) const {
        QDir(folder_.path()).mkpath(folder);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        return image.save(folder_.path() + "/" + folder + "/" + name, "PNG");
    }
    // An image and its thumbnail, as the lists expect them.
    bool writeListImage(const QString& list, const QString& name, QColor colour = Qt::gray) const {
        return writeImage(list, name, colour, 8) && writeImage("Thumbnail_" + list, name, colour, 60);
    }

  private:
    QTemporaryDir folder_;
    QByteArray previous_;
    bool hadPrevious_;
};

// The Qt services with settings in a temporary folder, current while alive.
class TgCurrentQtPlatform {
  public:
    TgCurrentQtPlatform() : platform_(settings_.filePath("settings").toStdString()) {
        PlatformServices::setCurrent(&platform_);
    }
    ~TgCurrentQtPlatform() { PlatformServices::setCurrent(nullptr); }
    QtPlatform& platform() { return platform_; }

  private:
    QTemporaryDir settings_;
    QtPlatform platform_;
};

class TgRecordingDelegate : public GenericEffectViewProtocol {
  public:
    // Counted in shared state, so a deferred render that fires after the
    // delegate is gone touches nothing freed.
    struct Counts {
        int immediate = 0;
        int deferred = 0;
        int scheduled = 0;
        int cancels = 0;
        int activations = 0;
    };
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();

    sx::ImageRgbaBytes* getPreviewImage() override { return nullptr; }
    void setActiveEffect(GenericEffectController*) override { ++counts->activations; }
    void cancelControls(GenericEffectController*) override { ++counts->cancels; }
    void closeControls(GenericEffectController*) override {
        ++counts->scheduled;
        PlatformServices::current().performAfterDelay(0.125, [c = counts] { ++c->deferred; });
    }
    void renderControls(GenericEffectController*) override { ++counts->immediate; }

    // Runs the loop until every scheduled render has fired.
    bool waitForDeferredRenders() {
        return TgProcessEventsUntil([c = counts] { return c->deferred == c->scheduled; });
    }
};
