// SPDX-License-Identifier: GPL-3.0-or-later
// File services shared by the codecs, preset storage and the settings store.
// Paths are byte strings as the file system sees them (no encoding is
// assumed). Nothing here throws; failures come back as false / nullopt with a
// short human-readable reason where one is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sx {

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

// Creates one folder level; fails when it exists or its parent is missing.
bool CreateDirectory(const std::string& path);

// The names in a folder (not "." or ".."), in no defined order; empty when
// the folder cannot be read.
std::vector<std::string> ListDirectory(const std::string& path);

// Copies one regular file; fails, leaving the destination untouched, when the
// destination exists.
bool CopyItem(const std::string& from, const std::string& to);

// Removes one file or empty folder.
bool RemoveItem(const std::string& path);

std::optional<std::string> ReadFile(const std::string& path, std::string* reason = nullptr);

// Replaces path in one step: the bytes go to a temporary file in the same
// folder, are flushed to disk and renamed over the target. On any failure the
// temporary file is removed and an existing file at path is left untouched.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* reason = nullptr);
inline bool WriteFileAtomically(const std::string& path, const std::string& text,
                                std::string* reason = nullptr) {
    return WriteFileAtomically(path, text.data(), text.size(), reason);
}

// For writers that produce a file through a library that wants a FILE* or a
// path of its own: create a temporary sibling, let the writer fill it, then
// commit (rename over the target) or abandon (remove it).
class AtomicFile {
  public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile(); // abandons when not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with reason) when the folder is not writable.
    bool open(std::string* reason = nullptr);
    const std::string& tempPath() const { return temp_; }
    int fd() const { return fd_; }
    // fsyncs, closes and renames the temporary over the target.
    bool commit(std::string* reason = nullptr);
    void abandon();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool done_ = false;
};

// The last path component's extension without the dot ("" when none).
std::string PathExtension(const std::string& path);
std::string PathLastComponent(const std::string& path);
std::string PathDeletingLastComponent(const std::string& path);
std::string PathDeletingExtension(const std::string& path);
std::string PathJoin(const std::string& folder, const std::string& name);

} // namespace sx
