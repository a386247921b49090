// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThumbnailLoader.h"

#include "PresetBrowserButton.h"
#include "PresetThumbnail.h"
#include "QtImageBridge.h"

#include <QCoreApplication>
#include <QPointer>

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<unsigned>>(0)) {
    // One thread: thumbnails are small, and the render threads need the cores.
    pool_.setMaxThreadCount(1);
}

ThumbnailLoader::~ThumbnailLoader() {
    forgetPending();
    pool_.clear();
    pool_.waitForDone();
}

void ThumbnailLoader::load(PresetBrowserButton* button, const std::string& nameOrPath) {
    if (!button || nameOrPath.empty())
        return;
    if (nameOrPath.front() != '/') {
        button->setPicture(TgLoadDisplayImage(nameOrPath));
        return;
    }
    QPointer<PresetBrowserButton> target(button);
    const unsigned started = generation_->load();
    pool_.start([this, target, path = nameOrPath, started, generation = generation_] {
        if (generation->load() != started)
            return;
        const std::unique_ptr<sx::ImageRgbaBytes> picture = TgDecodePresetThumbnail(path);
        QImage image = TgDisplayImageFromBuffer(picture.get());
        // The picture goes to the button on the main thread; the loader is
        // the call's context, so nothing arrives after it is gone.
        QMetaObject::invokeMethod(
            this,
            [target, image = std::move(image), started, generation] {
                if (generation->load() == started && target && !image.isNull())
                    target->setPicture(image);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailLoader::forgetPending() {
    generation_->fetch_add(1);
    pool_.clear();
}

void ThumbnailLoader::waitForPending() {
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
