// SPDX-License-Identifier: GPL-3.0-or-later
// Running a batch several at a time, each item in a worker process of its
// own.
//
// Why processes: a worker that crashes or is killed (e.g. out of memory)
// costs only its own file, and each worker's memory is reserved and given
// back whole. A forked worker gets its own copy of the engine (the effects
// with their settings and textures, set up once here before the fork and
// shared copy-on-write), so every output is the same byte for byte whatever
// the number of jobs.
//
// Memory: a worker reports the memory its render will need once it knows
// the photograph's size and waits until the running renders leave room for
// it within the budget. The first waiting worker goes first, and one worker
// may always run - unless its render needs more than all the memory the
// machine had available when the batch began: that photograph is too large
// and is refused rather than left to the out-of-memory killer.
//
// The workers are forked from this process, which must be single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A worker's line back to the coordinating process.
class TgWorkerLink {
  public:
    explicit TgWorkerLink(int fd) : fd_(fd) {}
    // Blocks until bytes may be taken; false with a reason when they never can.
    bool reserveMemory(uint64_t bytes, std::string* reason);
    // A line for the user (a detail --verbose asks for), told at once.
    void note(const std::string& line);

  private:
    int fd_;
};

struct TgWorkerEvents {
    std::function<void(size_t index)> started;
    // ok, and the worker's message (a reason when not ok; may be empty).
    std::function<void(size_t index, bool ok, const std::string& message)> finished;
    // A worker's note (TgWorkerLink::note).
    std::function<void(size_t index, const std::string& line)> note;
    // Called about four times a second while workers run.
    std::function<void()> tick;
    // What names an item in a message about a worker that ended without
    // answering (e.g. killed by a crash).
    std::function<std::string(size_t index)> name;
};

// Runs work(index, link, &message) for every index below count, at most
// jobs at a time, each in a forked worker; the worker's result is work's
// answer. availableMemory: what TgAvailableMemory found, 0 for no limit.
// Returns how many failed.
//
// SIGINT, SIGTERM or SIGHUP meanwhile stops the batch: no more workers
// start, the running ones are ended (their temporary files removed) and are
// not reported as finished; *stoppedBy is then the signal (0 otherwise),
// which the caller should end with once it has told what was finished.
size_t TgRunWorkers(size_t count, int jobs, uint64_t availableMemory,
                    const std::function<bool(size_t index, TgWorkerLink& link, std::string* message)>& work,
                    const TgWorkerEvents& events, int* stoppedBy = nullptr);

// What this machine offers: the processors this process may run on, and the
// memory available now (0 when unknown): the system's available memory, or
// less when a control group this process is in (version 1 or 2) has less
// room left under its limit. root prefixes /proc and /sys (for tests).
// Renders running together are kept within three quarters of it.
int TgAvailableProcessors();
uint64_t TgAvailableMemory(const std::string& root = "");
