// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxRowsReady.h"

#include <algorithm>

namespace sx {

// Keeps one flag per row and the length of the finished run from the top, both guarded by one
// mutex; reports wake the waiting reader, which checks that run again.
RowsReady::RowsReady(int rows) : done_(size_t(std::max(rows, 0)), false) {}

void RowsReady::Done(int first, int end) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int rows = int(done_.size());
        for (int y = std::max(first, 0); y < std::min(end, rows); ++y)
            done_[size_t(y)] = true;
        // With rows 0, 2 and 3 done the run stays at 1; reporting row 1 moves it to 4.
        while (fromTop_ < rows && done_[size_t(fromTop_)])
            ++fromTop_;
    }
    changed_.notify_all();
}

void RowsReady::DoneAll() { Done(0, int(done_.size())); }

void RowsReady::Abandon() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

bool RowsReady::WaitFor(int rows) {
    std::unique_lock<std::mutex> lock(mutex_);
    rows = std::min(rows, int(done_.size()));
    changed_.wait(lock, [&] { return abandoned_ || fromTop_ >= rows; });
    // Rows finished before an abandon still give true.
    return fromTop_ >= rows;
}

} // namespace sx
