// SPDX-License-Identifier: GPL-3.0-or-later
// Row-parallel execution for whole-image kernels.
//
// Contract: ParallelRows(rows, pixelsPerRow, body) calls body(first, end)
// on contiguous bands [first, end) that together cover [0, rows) exactly
// once, at most ParallelThreadCount() of them, and returns only when every
// band is done. Bands run on a small pool of worker threads created on first
// use and kept for the process, the calling thread taking one band itself.
// A kernel that writes each output row from inputs no other band writes
// therefore gives the same bytes whatever the thread count; it must not be
// called from inside a body (no nesting: a nested call runs its bands on the
// calling thread, in order).
//
// Small jobs run on the calling thread as one band. An exception thrown by a
// body (std::bad_alloc from a band's scratch rows) is thrown to the caller
// once every band has finished; if several bands throw, the first is kept.
#pragma once

#include <cstddef>
#include <functional>

namespace sx {

// Bands never get fewer rows than this many pixels' worth.
constexpr size_t ParallelMinPixelsPerBand = 32768;

void ParallelRows(int rows, size_t pixelsPerRow, const std::function<void(int first, int end)>& body);

// Threads a job may use, the caller included: at first the number of
// processors (at most 16), or TINTAGLOW_THREADS when set to 1..64. Setting
// it (for tests and benchmarks; clamped to 1..64) applies to the next job;
// it must not be changed while a job runs.
int ParallelThreadCount();
void ParallelSetThreadCount(int count);

// While one lives, ParallelRows called from this thread runs on this thread
// alone, as from inside a body. For work running beside a pool job (an
// encoder taking rows as a render finishes them), which would otherwise
// wait for that whole job to end before its own could start.
class ParallelRowsOnThisThread {
  public:
    ParallelRowsOnThisThread();
    ~ParallelRowsOnThisThread();
    ParallelRowsOnThisThread(const ParallelRowsOnThisThread&) = delete;
    ParallelRowsOnThisThread& operator=(const ParallelRowsOnThisThread&) = delete;

  private:
    bool previous_;
};

} // namespace sx
