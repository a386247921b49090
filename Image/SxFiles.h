// File services shared by the codecs, preset storage and the settings store.
// Paths are byte strings as the file system sees them (no encoding is
// assumed). Nothing here throws; failures come back as false / nullopt with a
// short human-readable reason where one is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

bool SxFileExists(const std::string& path);
bool SxIsDirectory(const std::string& path);

// Creates one folder level; fails when it exists or its parent is missing.
bool SxCreateDirectory(const std::string& path);

// The names in a folder (not "." or ".."), in no defined order; empty when
// the folder cannot be read.
std::vector<std::string> SxListDirectory(const std::string& path);

// Copies one regular file (created as open(..., 0666) under the umask); fails, leaving the destination untouched, when the
// destination exists.
bool SxCopyItem(const std::string& from, const std::string& to);

// Removes one file or empty folder.
bool SxRemoveItem(const std::string& path);

// OwnState: a file this process keeps and rewrites itself (its settings),
// which is not one of its inputs for SxProtectFilesRead.
enum class SxReadRole { Input, OwnState };

// Opens path for reading when it is a regular file, else -1 with a reason
// ("is a folder", "is not a regular file (a FIFO)"...). The open itself does
// not wait on a FIFO or device, and the descriptor returned blocks as usual.
// With SxProtectFilesRead on, the file is remembered as one this process reads.
int SxOpenRegularFile(const std::string& path, std::string* reason = nullptr,
                      SxReadRole role = SxReadRole::Input);

// The whole of a regular file (SxOpenRegularFile). A file longer than
// maxBytes is refused unread, as is one that cannot be held in memory.
// OwnState: see SxReadRole.
std::optional<std::string> SxReadFile(const std::string& path, std::string* reason = nullptr,
                                      uint64_t maxBytes = UINT64_MAX, SxReadRole role = SxReadRole::Input);

// Once on, every file opened by SxOpenRegularFile is remembered by identity
// (device and inode), and SxAtomicFile refuses to replace any of them: a
// batch run must never write over its own inputs, whatever their names.
void SxProtectFilesRead(bool on);
// Whether path (or what it links to) is a file remembered as read.
bool SxIsProtectedReadFile(const std::string& path);

// Replaces path in one step: the bytes go to a temporary file in the same
// folder, are flushed to disk and renamed over the target. On any failure the
// temporary file is removed and an existing file at path is left untouched.
bool SxWriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* reason = nullptr);
inline bool SxWriteFileAtomically(const std::string& path, const std::string& text, std::string* reason = nullptr) {
    return SxWriteFileAtomically(path, text.data(), text.size(), reason);
}

// While one of these lives, SxAtomicFile commits made on the same thread
// refuse to replace an existing file (reason: "the file exists"), checked in
// the same step as the rename.
class SxKeepExistingFiles {
public:
    SxKeepExistingFiles();
    ~SxKeepExistingFiles();
    SxKeepExistingFiles(const SxKeepExistingFiles&) = delete;
    SxKeepExistingFiles& operator=(const SxKeepExistingFiles&) = delete;

private:
    bool previous_;
};

// Asked just before every commit's rename; false (with a reason) abandons
// the write. A worker process uses it to write nothing once its command has
// ended. Set once, before any thread writes.
using SxCommitCheck = bool (*)(std::string* reason);
void SxSetCommitCheck(SxCommitCheck check);

// Called with the path of every temporary file SxAtomicFile creates, right
// after creating it (e.g. to tell another process what to remove should this
// one be killed). Set once, before any thread writes.
using SxTemporaryFileObserver = void (*)(const char* path);
void SxSetTemporaryFileObserver(SxTemporaryFileObserver observer);

// Removes the temporary files of SxAtomicFiles not yet committed or
// abandoned. Async-signal-safe: meant for a handler of SIGINT or SIGTERM.
void SxRemoveTemporaryFilesNow();

// For writers that produce a file through a library that wants a FILE* or a
// path of its own: create a temporary sibling, let the writer fill it, then
// commit (rename over the target) or abandon (remove it).
//
// The temporary is private (0600) while it is written. On commit it takes
// the mode a new file gets from open(..., 0666) under the umask, or, when it
// replaces a file, that file's permissions and, where allowed, its owner and
// group; the folder is flushed after the rename so the new name lasts.
class SxAtomicFile {
public:
    explicit SxAtomicFile(std::string targetPath);
    ~SxAtomicFile(); // abandons when not committed
    SxAtomicFile(const SxAtomicFile&) = delete;
    SxAtomicFile& operator=(const SxAtomicFile&) = delete;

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
    int slot_ = -1; // in the table SxRemoveTemporaryFilesNow walks
    bool done_ = false;
};

// The last path component's extension without the dot ("" when none).
std::string SxPathExtension(const std::string& path);
std::string SxPathLastComponent(const std::string& path);
std::string SxPathDeletingLastComponent(const std::string& path);
std::string SxPathDeletingExtension(const std::string& path);
std::string SxPathJoin(const std::string& folder, const std::string& name);
