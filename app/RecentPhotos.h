// SPDX-License-Identifier: GPL-3.0-or-later
// The photographs opened last: most recent first, each path once, at most
// kLimit. Kept in the user defaults under RecentPhoto1 (the most recent) to
// RecentPhoto10, written out at every change, so the list outlives the
// application. Paths are compared as given (the application hands over
// absolute ones). Main thread only.
//
// With the desktop's shared list, every photograph opened is added there as
// well, and what the menu forgets is taken off it. Once the list has been
// shared, a photograph the desktop's list no longer holds for us (the user
// cleared the desktop's history) is left out when the list is read.
#pragma once

#include "PlatformServices.h"

class SharedRecentFiles;

#include <cstddef>
#include <string>
#include <vector>

class RecentPhotos {
  public:
    static constexpr size_t kLimit = 10;

    // Reads the stored list; empty entries and repeats are skipped.
    explicit RecentPhotos(PlatformServices& platform, SharedRecentFiles* shared = nullptr);

    const std::vector<std::string>& paths() const { return paths_; }

    // Puts the path first, taking it out from further down; the oldest
    // beyond kLimit go. An empty path changes nothing.
    void add(const std::string& path);
    // False when the path is not on the list.
    bool remove(const std::string& path);
    void clear();

  private:
    void store();
    void leaveOutWhatTheDesktopForgot();
    void shareForTheFirstTime();

    PlatformServices& platform_;
    SharedRecentFiles* shared_;
    std::vector<std::string> paths_;
};
