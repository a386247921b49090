// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentPhotos.h"

#include "SharedRecentFiles.h"

#include <algorithm>
#include <set>

namespace {
// One key per entry: a path may hold any character but NUL.
std::string KeyOf(size_t index) {
    return "RecentPhoto" + std::to_string(index + 1);
}

// Set once the list has been handed to the desktop's: from then on, an entry
// missing there was taken off by the user, not never put on.
const std::string kSharedKey = "RecentPhotosShared";
} // namespace

RecentPhotos::RecentPhotos(PlatformServices& platform, SharedRecentFiles* shared)
    : platform_(platform), shared_(shared) {
    for (size_t i = 0; i < kLimit; ++i) {
        const std::string path = platform_.stringForKey(KeyOf(i)).value_or("");
        if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
            paths_.push_back(path);
    }
    leaveOutWhatTheDesktopForgot();
}

void RecentPhotos::leaveOutWhatTheDesktopForgot() {
    if (!shared_ || platform_.stringForKey(kSharedKey).value_or("") != "1")
        return;
    const std::optional<std::vector<std::string>> listed = shared_->paths();
    if (!listed)
        return; // unreadable: nothing can be told from it
    const std::set<std::string> held(listed->begin(), listed->end());
    const size_t erased = std::erase_if(
        paths_, [&](const std::string& path) { return !held.count(SharedRecentFiles::listedForm(path)); });
    if (erased > 0)
        store();
}

void RecentPhotos::shareForTheFirstTime() {
    if (platform_.stringForKey(kSharedKey).value_or("") == "1")
        return;
    // Oldest first, so the desktop's list orders them as the menu does.
    for (auto path = paths_.rbegin(); path != paths_.rend(); ++path)
        shared_->note(*path);
    platform_.setString(kSharedKey, "1");
}

void RecentPhotos::add(const std::string& path) {
    if (path.empty())
        return;
    std::erase(paths_, path);
    if (shared_) {
        shareForTheFirstTime();
        shared_->note(path);
    }
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kLimit)
        paths_.resize(kLimit);
    store();
}

bool RecentPhotos::remove(const std::string& path) {
    if (std::erase(paths_, path) == 0)
        return false;
    if (shared_)
        shared_->forget({path});
    store();
    return true;
}

void RecentPhotos::clear() {
    paths_.clear();
    if (shared_)
        shared_->forgetAll();
    store();
}

void RecentPhotos::store() {
    // Unused keys are emptied, so a shorter list does not bring back old entries.
    for (size_t i = 0; i < kLimit; ++i)
        platform_.setString(KeyOf(i), i < paths_.size() ? paths_[i] : std::string());
    platform_.synchronize();
}
