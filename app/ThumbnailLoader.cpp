// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThumbnailLoader.h"

#include "PresetBrowserButton.h"
#include "PresetThumbnail.h"
#include "QtImageBridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace {

// Pictures travel from a pool thread back to the main thread as queued calls and end in show(),
// the one place that touches the button. The rank of what a button shows is kept as a dynamic
// property on the button itself, so the loader needs no table of buttons and nothing has to be
// tidied when one is deleted. The shared generation counter ties a request to its batch and is
// compared both before the work and before delivery.
constexpr const char* kRankProperty = "tgPictureRank";

// Only a strictly higher rank blocks: with rank 1 shown, a rank 0 picture is dropped, while a
// second rank 1 picture replaces the first.
void show(PresetBrowserButton* button, const QImage& image, int rank) {
    if (!button || image.isNull() || ThumbnailLoader::rankOf(button) > rank)
        return;
    button->setPicture(image);
    button->setProperty(kRankProperty, rank);
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<unsigned>>(0)) {
    // Rendering a preset on the photo takes some milliseconds: use the cores,
    // a full export renders on threads of its own.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader() {
    // Jobs capture this, so none may outlive the loader. Clearing the queue first leaves only the
    // jobs already running to wait for.
    forgetPending();
    pool_.waitForDone();
}

int ThumbnailLoader::rankOf(const PresetBrowserButton* button) {
    const QVariant rank = button ? button->property(kRankProperty) : QVariant();
    // -1 lies below both ranks, so the first picture is accepted whatever its rank.
    return rank.isValid() ? rank.toInt() : -1;
}

void ThumbnailLoader::load(PresetBrowserButton* button, const std::string& nameOrPath) {
    if (!button || nameOrPath.empty())
        return;
    if (nameOrPath.front() != '/') {
        show(button, TgLoadDisplayImage(nameOrPath), kStoredRank);
        return;
    }
    make(button, [path = nameOrPath] { return TgDecodePresetThumbnail(path); }, kStoredRank);
}

void ThumbnailLoader::make(PresetBrowserButton* button, std::function<std::unique_ptr<sx::ImageRgbaBytes>()> produce,
                           int rank) {
    if (!button || !produce)
        return;
    QPointer<PresetBrowserButton> target(button);
    const unsigned started = generation_->load();
    pool_.start(
        [this, target, produce = std::move(produce), rank, started, generation = generation_] {
            // A job that left the queue just before forgetPending cleared it stops here, before
            // the costly produce().
            if (generation->load() != started)
                return;
            const std::unique_ptr<sx::ImageRgbaBytes> picture = produce();
            QImage image = TgDisplayImageFromBuffer(picture.get());
            // The picture goes to the button on the main thread; the loader is
            // the call's context, so nothing arrives after it is gone.
            QMetaObject::invokeMethod(
                this,
                [target, image = std::move(image), rank, started, generation] {
                    // Checked again because forgetPending may have run while the picture was being
                    // made or while this call sat in the event queue.
                    if (generation->load() == started && target)
                        show(target.data(), image, rank);
                },
                Qt::QueuedConnection);
        },
        nextPriority_--);
}

void ThumbnailLoader::forgetPending() {
    generation_->fetch_add(1);
    // The first batch counts 0, -1, -2; the next starts at 65536 and counts down from there, ahead
    // of whatever is left of the first.
    batchPriority_ += 1 << 16;
    nextPriority_ = batchPriority_;
    pool_.clear();
}

void ThumbnailLoader::waitForPending() {
    pool_.waitForDone();
    // An idle pool only means the deliveries are posted; sending them here puts the pictures on
    // their buttons before the return.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
