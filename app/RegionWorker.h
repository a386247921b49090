// SPDX-License-Identifier: GPL-3.0-or-later
// Runs region renders (RegionRender.h) on one background thread, newest
// first: a job handed in while another waits replaces it, and a finished
// render is delivered on the main thread only while it is still the newest
// job asked for, so a superseded region is never shown. Main thread only,
// apart from the worker itself.
#pragma once

#include "RegionRender.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <mutex>

class RegionWorker : public QObject {
    Q_OBJECT

  public:
    explicit RegionWorker(QObject* parent = nullptr);
    ~RegionWorker() override; // waits for the render in progress

    // Supersedes every earlier job; null only cancels them.
    void request(std::unique_ptr<RegionJob> job);
    // Cancels every job and frees the kept grain map once idle.
    void cancel();
    // Blocks until no job is waiting or running (tests).
    void waitForIdle();

  signals:
    // The rendered region `rect` (picture pixels) of job `serial`.
    void regionReady(quint64 serial, QRect rect, QImage image);

  private:
    void runJobs();                                         // on the worker thread
    void deliver(quint64 serial, QRect rect, QImage image); // on the main thread

    QThreadPool pool_;
    RegionRenderer renderer_; // worker thread only
    std::mutex mutex_;
    std::unique_ptr<RegionJob> pending_; // guarded by mutex_
    bool running_ = false;               // guarded by mutex_
    std::atomic<uint64_t> newest_{0};
    std::atomic<bool> cancelled_{false};
};
