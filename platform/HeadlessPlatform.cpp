// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessPlatform.h"

#include "PlatformFolders.h"
#include "SxImageResource.h"

#include <algorithm>
#include <vector>

// Runs deferred work on a virtual clock, and passes settings and folder questions on to the
// defaults store and the platform functions. performAfterDelay and performOnMainThread turn a call
// into a due time for enqueue, which keeps the queue sorted; runPending takes due calls from its
// front, and runUntilIdle moves the clock to reach them. One mutex guards the queue, its order
// counter and the clock. Construction also hands the resource folder to the sx image code.
HeadlessPlatform::HeadlessPlatform(std::string defaultsPath)
    : defaults_(std::move(defaultsPath)), random_(std::random_device{}()) {
    sx::SetResourceFolder(TgResourceFolder());
}

// Locks the mutex itself, so callers must have released it: a std::mutex cannot be locked twice by
// one thread.
void HeadlessPlatform::enqueue(double due, std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    Call entry{due, nextOrder_++, std::move(call)};
    // The order number breaks ties: with calls due at 0.075 and 0.125 waiting, a new one due at
    // 0.075 goes between them.
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), entry, [](const Call& a, const Call& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    queue_.insert(at, std::move(entry));
}

void HeadlessPlatform::performAfterDelay(double seconds, std::function<void()> call) {
    double due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A negative delay counts as 0, so no call is due before the present.
        due = now_ + std::max(0.0, seconds);
    }
    enqueue(due, std::move(call));
}

void HeadlessPlatform::performOnMainThread(std::function<void()> call) {
    double due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Due at once but still queued, so the call does not run inside this function.
        due = now_;
    }
    enqueue(due, std::move(call));
}

std::optional<std::string> HeadlessPlatform::stringForKey(const std::string& key) {
    return defaults_.stringForKey(key);
}
void HeadlessPlatform::setString(const std::string& key, const std::string& value) {
    defaults_.setString(key, value);
}
float HeadlessPlatform::floatForKey(const std::string& key) {
    return defaults_.floatForKey(key);
}
void HeadlessPlatform::setFloat(const std::string& key, float value) {
    defaults_.setFloat(key, value);
}
bool HeadlessPlatform::synchronize() {
    return defaults_.synchronize();
}

std::string HeadlessPlatform::applicationSupportFolder() {
    return TgUserDataFolder();
}
std::string HeadlessPlatform::homeFolder() {
    return TgHomeFolder();
}
std::string HeadlessPlatform::resourceFolder() {
    return TgResourceFolder();
}
std::string HeadlessPlatform::bundleName() {
    return TgBundleName();
}
std::string HeadlessPlatform::bundleVersion() {
    return TgBundleVersion();
}

bool HeadlessPlatform::openUrl(const std::string&) {
    return false;
}

uint32_t HeadlessPlatform::random32() {
    return uint32_t(random_());
}
void HeadlessPlatform::seedRandom(uint32_t seed) {
    random_.seed(seed);
}

PlatformPanel* HeadlessPlatform::loadPanel(const std::string&, PlatformPanelOwner*) {
    return nullptr;
}

double HeadlessPlatform::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void HeadlessPlatform::advanceClock(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A negative step counts as 0, so the clock cannot go back. Moving it runs nothing by itself.
    now_ += std::max(0.0, seconds);
}

size_t HeadlessPlatform::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

int HeadlessPlatform::runPending() {
    // Take the due calls out first: they may queue more, and another thread
    // may hand over work while they run.
    std::vector<Call> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The queue is sorted, so the first call not yet due ends the search.
        while (!queue_.empty() && queue_.front().due <= now_) {
            due.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
    }
    // The mutex is free by now, so a call may queue more work or read now() without deadlock.
    for (Call& entry : due)
        entry.call();
    return int(due.size());
}

int HeadlessPlatform::runUntilIdle(int maxTurns) {
    int ran = 0;
    for (int turn = 0; turn < maxTurns; ++turn) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty())
                break;
            // An overdue front call leaves the clock where it is. At 0 with the next call due at
            // 0.125, the clock jumps to 0.125 and the turn below runs it.
            now_ = std::max(now_, queue_.front().due);
        }
        ran += runPending();
    }
    return ran;
}
