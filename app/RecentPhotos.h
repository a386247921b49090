// SPDX-License-Identifier: GPL-3.0-or-later
// The photographs opened last: most recent first, each path once, at most
// kLimit. Kept in the user defaults under RecentPhoto1 (the most recent) to
// RecentPhoto10, written out at every change, so the list outlives the
// application. Paths are compared as given (the application hands over
// absolute ones). Main thread only.
#pragma once

#include "PlatformServices.h"

#include <cstddef>
#include <string>
#include <vector>

class RecentPhotos {
  public:
    static constexpr size_t kLimit = 10;

    // Reads the stored list; empty entries and repeats are skipped.
    explicit RecentPhotos(PlatformServices& platform);

    const std::vector<std::string>& paths() const { return paths_; }

    // Puts the path first, taking it out from further down; the oldest
    // beyond kLimit go. An empty path changes nothing.
    void add(const std::string& path);
    // False when the path is not on the list.
    bool remove(const std::string& path);
    void clear();

  private:
    void store();

    PlatformServices& platform_;
    std::vector<std::string> paths_;
};
