// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentPhotos.h"

#include <algorithm>

namespace {
// One key per entry: a path may hold any character but NUL.
std::string KeyOf(size_t index) {
    return "RecentPhoto" + std::to_string(index + 1);
}
} // namespace

RecentPhotos::RecentPhotos(PlatformServices& platform) : platform_(platform) {
    for (size_t i = 0; i < kLimit; ++i) {
        const std::string path = platform_.stringForKey(KeyOf(i)).value_or("");
        if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
            paths_.push_back(path);
    }
}

void RecentPhotos::add(const std::string& path) {
    if (path.empty())
        return;
    std::erase(paths_, path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kLimit)
        paths_.resize(kLimit);
    store();
}

bool RecentPhotos::remove(const std::string& path) {
    if (std::erase(paths_, path) == 0)
        return false;
    store();
    return true;
}

void RecentPhotos::clear() {
    paths_.clear();
    store();
}

void RecentPhotos::store() {
    // Unused keys are emptied, so a shorter list does not bring back old entries.
    for (size_t i = 0; i < kLimit; ++i)
        platform_.setString(KeyOf(i), i < paths_.size() ? paths_[i] : std::string());
    platform_.synchronize();
}
