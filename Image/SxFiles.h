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

// Copies one regular file (created as open(..., 0666) under the umask); fails, leaving the destination untouched, when the
// destination exists.
bool CopyItem(const std::string& from, const std::string& to);

// Removes one file or empty folder.
bool RemoveItem(const std::string& path);

// OwnState: a file this process keeps and rewrites itself (its settings),
// which is not one of its inputs for ProtectFilesRead.
enum class ReadRole { Input, OwnState };

// Opens path for reading when it is a regular file, else -1 with a reason
// ("is a folder", "is not a regular file (a FIFO)"...). The open itself does
// not wait on a FIFO or device, and the descriptor returned blocks as usual.
// With ProtectFilesRead on, the file is remembered as one this process reads.
int OpenRegularFile(const std::string& path, std::string* reason = nullptr, ReadRole role = ReadRole::Input);

// The whole of a regular file (OpenRegularFile). A file longer than
// maxBytes is refused unread, as is one that cannot be held in memory.
// OwnState: see ReadRole.
std::optional<std::string> ReadFile(const std::string& path, std::string* reason = nullptr,
                                    uint64_t maxBytes = UINT64_MAX, ReadRole role = ReadRole::Input);

// What remains to be read from fd (a pipe, a terminal, a file), read to its
// end; refused when it holds more than maxBytes, whatever was read is then
// dropped. The descriptor is left open. For standard input.
std::optional<std::string> ReadStream(int fd, std::string* reason = nullptr, uint64_t maxBytes = UINT64_MAX);

// Once on, every file opened by OpenRegularFile is remembered by identity
// (device and inode), and AtomicFile refuses to replace any of them: a
// batch run must never write over its own inputs, whatever their names.
void ProtectFilesRead(bool on);
// Whether path (or what it links to) is a file remembered as read.
bool IsProtectedReadFile(const std::string& path);

// Replaces path in one step: the bytes go to a temporary file in the same
// folder, are flushed to disk and renamed over the target. On any failure the
// temporary file is removed and an existing file at path is left untouched.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* reason = nullptr);
inline bool WriteFileAtomically(const std::string& path, const std::string& text,
                                std::string* reason = nullptr) {
    return WriteFileAtomically(path, text.data(), text.size(), reason);
}

// While one of these lives, AtomicFile commits made on the same thread
// refuse to replace an existing file (reason: "the file exists"), checked in
// the same step as the rename.
class KeepExistingFiles {
  public:
    KeepExistingFiles();
    ~KeepExistingFiles();
    KeepExistingFiles(const KeepExistingFiles&) = delete;
    KeepExistingFiles& operator=(const KeepExistingFiles&) = delete;

  private:
    bool previous_;
};

// Asked just before every commit's rename; false (with a reason) abandons
// the write. A worker process uses it to write nothing once its command has
// ended. Set once, before any thread writes.
using CommitCheck = bool (*)(std::string* reason);
void SetCommitCheck(CommitCheck check);

// Called with the path of every temporary file AtomicFile creates, right
// after creating it (e.g. to tell another process what to remove should this
// one be killed). Set once, before any thread writes.
using TemporaryFileObserver = void (*)(const char* path);
void SetTemporaryFileObserver(TemporaryFileObserver observer);

// Removes the temporary files of AtomicFiles not yet committed or
// abandoned. Async-signal-safe: meant for a handler of SIGINT or SIGTERM.
void RemoveTemporaryFilesNow();

// For writers that produce a file through a library that wants a FILE* or a
// path of its own: create a temporary sibling, let the writer fill it, then
// commit (rename over the target) or abandon (remove it).
//
// The temporary is private (0600) while it is written. On commit it takes
// the mode a new file gets from open(..., 0666) under the umask, or, when it
// replaces a file, that file's permissions and, where allowed, its owner and
// group; the folder is flushed after the rename so the new name lasts.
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
    // Appends bytes to the temporary file; false (with reason) when that fails.
    bool write(const void* data, size_t size, std::string* reason = nullptr);
    // fsyncs, closes and renames the temporary over the target.
    bool commit(std::string* reason = nullptr);
    void abandon();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int slot_ = -1; // in the table RemoveTemporaryFilesNow walks
    bool done_ = false;
};

// The last path component's extension without the dot ("" when none).
std::string PathExtension(const std::string& path);
std::string PathLastComponent(const std::string& path);
std::string PathDeletingLastComponent(const std::string& path);
std::string PathDeletingExtension(const std::string& path);
std::string PathJoin(const std::string& folder, const std::string& name);

} // namespace sx
