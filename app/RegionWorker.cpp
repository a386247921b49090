// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionWorker.h"

#include "QtImageBridge.h"

// Renders picture regions one at a time off the main thread and hands back only the result still
// wanted. request() leaves a job in a single slot and starts the runJobs() loop unless one is
// running; the loop empties the slot until it finds nothing, then ends. A finished image is posted
// to deliver() on the main thread, which emits regionReady.
RegionWorker::RegionWorker(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
}

RegionWorker::~RegionWorker() {
    cancel();
    pool_.waitForDone();
}

void RegionWorker::request(std::unique_ptr<RegionJob> job) {
    std::lock_guard lock(mutex_);
    cancelled_ = !job;
    if (!job) {
        pending_.reset();
        return;
    }
    newest_ = job->serial;
    pending_ = std::move(job);
    // running_ is cleared under this same lock, together with finding the slot empty, so a job is
    // either taken by the loop or starts a new one.
    if (!running_) {
        running_ = true;
        pool_.start([this] { runJobs(); });
    }
}

void RegionWorker::cancel() {
    request(nullptr);
}

void RegionWorker::waitForIdle() {
    pool_.waitForDone();
}

void RegionWorker::runJobs() {
    for (;;) {
        std::unique_ptr<RegionJob> job;
        {
            std::lock_guard lock(mutex_);
            job = std::move(pending_);
            if (!job) {
                running_ = false;
                if (cancelled_)
                    renderer_.clear();
                return;
            }
        }
        std::unique_ptr<sx::ImageRgbaBytes> pixels = renderer_.render(*job);
        if (!pixels || job->serial != newest_ || cancelled_)
            continue;
        const RegionRect r = job->region;
        QImage image = TgDisplayImageFromBuffer(pixels.get());
        const quint64 serial = job->serial;
        QMetaObject::invokeMethod(
            this, [this, serial, r, image] { deliver(serial, QRect(r.x, r.y, r.width, r.height), image); },
            Qt::QueuedConnection);
    }
}

void RegionWorker::deliver(quint64 serial, QRect rect, QImage image) {
    // Checked again here because a newer request or a cancel may have come while the image waited
    // in the event queue.
    if (serial != newest_ || cancelled_)
        return;
    emit regionReady(serial, rect, image);
}
