// SPDX-License-Identifier: GPL-3.0-or-later
// The user defaults of both platforms: one small settings file,
// $XDG_CONFIG_HOME/Tintaglow/settings (default ~/.config/Tintaglow/settings),
// so the command line and the desktop share them. Values live in memory
// until synchronize() replaces the file atomically. A missing, unreadable or
// malformed file reads as empty; malformed lines are skipped. Only a regular
// file of at most kMaxSettingsBytes is read; a file that exists but is
// refused (a FIFO, a device, a huge file) is never replaced: readProblem()
// says why, and synchronize() fails with that reason.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class UserDefaultsStore {
public:
    // Far beyond any real settings file, which holds a few short lines.
    static constexpr uint64_t kMaxSettingsBytes = 16u << 20;

    explicit UserDefaultsStore(std::string path = defaultPath());

    static std::string defaultPath();

    std::optional<std::string> stringForKey(const std::string& key) const;
    void setString(const std::string& key, const std::string& value);
    float floatForKey(const std::string& key) const; // 0 when missing or not a number
    void setFloat(const std::string& key, float value);

    // Creates the folder if needed and writes the file atomically.
    bool synchronize(std::string* reason = nullptr);

    const std::string& path() const { return path_; }
    // Why an existing settings file was not read; empty when it was or is missing.
    const std::string& readProblem() const { return readProblem_; }

private:
    std::string path_;
    std::string readProblem_;
    std::map<std::string, std::string> values_;
};
