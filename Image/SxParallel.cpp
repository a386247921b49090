// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxParallel.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace sx {

namespace {

int defaultThreadCount() {
    if (const char* env = std::getenv("TINTAGLOW_THREADS")) {
        const int n = std::atoi(env);
        if (n >= 1 && n <= 64)
            return n;
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return int(std::clamp(hw, 1u, 16u));
}

// Workers wait for a job generation, take bands from a shared counter and
// report when their last band is done. One job at a time.
class Pool {
  public:
    static Pool& instance() {
        static const bool once = [] {
            current_ = new Pool;
            // A child made by fork() has only the forking thread: the pool's
            // workers are not there, and a job would quietly run on one
            // thread. The child starts a fresh pool (workers made on its
            // first job); the old one is left alone, since its threads and
            // locks belong to the parent.
            pthread_atfork(nullptr, nullptr, [] {
                const int threads = current_->threads;
                current_ = new Pool;
                current_->threads = threads;
            });
            return true;
        }();
        (void)once;
        return *current_;
    }

    int threads = defaultThreadCount();

    void run(int bands, const std::function<void(int)>& band) {
        // Callers on different threads take turns: one job at a time.
        std::lock_guard<std::mutex> turn(jobMutex_);
        ensureWorkers(threads - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &band;
            bandCount_ = bands;
            nextBand_ = 0;
            pending_ = bands;
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

  private:
    Pool() = default;
    void ensureWorkers(int count) {
        while (int(workers_.size()) < count)
            workers_.emplace_back([this] { loop(); });
    }

    // Takes bands of the current job until none is left.
    void work() {
        for (;;) {
            const std::function<void(int)>* job;
            int band;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!job_ || nextBand_ >= bandCount_)
                    return;
                job = job_;
                band = nextBand_++;
            }
            (*job)(band);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0)
                done_.notify_all();
        }
    }

    void loop() {
        unsigned long seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
            }
            work();
        }
    }

    static inline Pool* current_ = nullptr; // never freed: workers may outlive main

    std::mutex jobMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* job_ = nullptr;
    int bandCount_ = 0, nextBand_ = 0, pending_ = 0;
    unsigned long generation_ = 0;
};

thread_local bool tInsideJob = false;

} // namespace

ParallelRowsOnThisThread::ParallelRowsOnThisThread() : previous_(tInsideJob) {
    tInsideJob = true;
}

ParallelRowsOnThisThread::~ParallelRowsOnThisThread() {
    tInsideJob = previous_;
}

int ParallelThreadCount() {
    return Pool::instance().threads;
}

void ParallelSetThreadCount(int count) {
    Pool::instance().threads = std::clamp(count, 1, 64);
}

void ParallelRows(int rows, size_t pixelsPerRow, const std::function<void(int first, int end)>& body) {
    if (rows <= 0)
        return;
    Pool& pool = Pool::instance();
    const size_t perRow = std::max<size_t>(pixelsPerRow, 1);
    const size_t byWork = (size_t(rows) * perRow) / ParallelMinPixelsPerBand;
    const int bands =
        int(std::min<size_t>({size_t(pool.threads), size_t(rows), std::max<size_t>(byWork, 1)}));
    if (bands <= 1 || tInsideJob) {
        body(0, rows);
        return;
    }
    // A band that throws (bad_alloc on a huge photograph) must neither end
    // the process on a worker nor leave the job while other bands run: the
    // first exception is kept and thrown here once every band is done.
    std::mutex failureMutex;
    std::exception_ptr failure;
    pool.run(bands, [&](int band) {
        tInsideJob = true;
        const int first = int(int64_t(rows) * band / bands);
        const int end = int(int64_t(rows) * (band + 1) / bands);
        try {
            body(first, end);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
        tInsideJob = false;
    });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace sx
