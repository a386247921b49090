// SPDX-License-Identifier: GPL-3.0-or-later
// Which rows of a picture being made are final, for a reader on another
// thread that takes them from the top (an encoder writing a render's
// finished stripes while later ones are still rendered). Stripes may finish
// in any order; the reader waits for the run of final rows from the top.
// Thread-safe.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

namespace sx {

class RowsReady {
  public:
    explicit RowsReady(int rows);

    // Rows [first, end) are final.
    void Done(int first, int end);
    // Every row is final (whatever was reported so far).
    void DoneAll();
    // No more rows will come: the picture was not made.
    void Abandon();

    // Blocks until rows [0, rows) are final: true; false once abandoned.
    bool WaitFor(int rows);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> done_;
    int fromTop_ = 0; // rows [0, fromTop_) are final
    bool abandoned_ = false;
};

} // namespace sx
