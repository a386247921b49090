// SPDX-License-Identifier: GPL-3.0-or-later
// Platform services without a display: the command line and the tests.
//
// Deferred calls and hand-overs to the main thread wait in one queue that
// nothing runs by itself: the owner runs it with runPending() or runUntilIdle()
// (the command line's "main loop"). The clock is virtual: it starts at 0 and
// moves only when advanceClock() or runUntilIdle() moves it, so a test can
// check the 0.125 s and 0.075 s delays without sleeping.
//
// performOnMainThread() may be called from any thread; everything else from
// the main thread. There are no panels (loadPanel gives null) and no browser.
#pragma once

#include "PlatformServices.h"
#include "UserDefaultsStore.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <random>

class HeadlessPlatform : public PlatformServices {
public:
    // Defaults are kept in the settings file at defaultsPath.
    explicit HeadlessPlatform(std::string defaultsPath = UserDefaultsStore::defaultPath());

    void performAfterDelay(double seconds, std::function<void()> call) override;
    void performOnMainThread(std::function<void()> call) override;

    std::optional<std::string> stringForKey(const std::string& key) override;
    void setString(const std::string& key, const std::string& value) override;
    float floatForKey(const std::string& key) override;
    void setFloat(const std::string& key, float value) override;
    bool synchronize() override;

    std::string applicationSupportFolder() override;
    std::string homeFolder() override;
    std::string resourceFolder() override;
    std::string bundleName() override;
    std::string bundleVersion() override;

    bool openUrl(const std::string& address) override; // always false: no browser
    uint32_t random32() override;
    PlatformPanel* loadPanel(const std::string& name, PlatformPanelOwner* owner) override; // null

    // The random source starts from a nondeterministic seed; tests fix it.
    void seedRandom(uint32_t seed);

    // The virtual clock, in seconds.
    double now() const override;
    void advanceClock(double seconds);

    // One turn of the loop: runs, in order of due time (then of queuing),
    // the calls due at now() that were queued before the turn began; calls
    // they queue wait for a later turn. Returns how many ran.
    int runPending();
    // Turns the loop until the queue is empty, moving the clock forward to
    // each next due time; stops after maxTurns turns. Returns how many ran.
    int runUntilIdle(int maxTurns = 100000);
    // Calls still waiting, due or not.
    size_t pendingCount() const;

private:
    struct Call {
        double due;
        uint64_t order;
        std::function<void()> call;
    };

    void enqueue(double due, std::function<void()> call);

    mutable std::mutex mutex_;
    std::deque<Call> queue_; // kept sorted by (due, order)
    uint64_t nextOrder_ = 0;
    double now_ = 0.0;
    UserDefaultsStore defaults_;
    std::mt19937 random_;
};
