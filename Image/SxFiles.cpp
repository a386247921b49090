// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxFiles.h"

#include "SxImage.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sx {

namespace {

void setReason(std::string* reason, const std::string& what) {
    if (reason)
        *reason = what;
}

std::string errnoText() {
    return std::strerror(errno);
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

// What a kind of file other than a regular one is called in a refusal.
const char* kindName(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder";
    if (S_ISFIFO(mode))
        return "is not a regular file (a FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is not a regular file (a device)";
    if (S_ISSOCK(mode))
        return "is not a regular file (a socket)";
    return "is not a regular file";
}

// The identities (device, inode) of the files read, once protection is on.
struct ReadFiles {
    std::mutex mutex;
    std::set<std::pair<dev_t, ino_t>> identities;
};
std::atomic<bool> protectRead{false};
ReadFiles& readFiles() {
    static ReadFiles* files = new ReadFiles; // never destroyed: used until the process ends
    return *files;
}
bool isReadIdentity(const struct stat& st) {
    ReadFiles& files = readFiles();
    std::lock_guard<std::mutex> lock(files.mutex);
    return files.identities.count({st.st_dev, st.st_ino}) > 0;
}

thread_local bool keepExisting = false;
std::atomic<CommitCheck> commitCheck{nullptr};
std::atomic<TemporaryFileObserver> temporaryObserver{nullptr};

// The temporary files alive now, where a signal handler can find them
// without allocating or locking: a slot is claimed (1), filled, then
// published (2).
constexpr int kTemporarySlots = 32;
struct TemporarySlot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
TemporarySlot temporaries[kTemporarySlots];

int registerTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kTemporarySlots; ++i) {
        int expected = 0;
        if (temporaries[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
            temporaries[i].state.store(2);
            return i;
        }
    }
    return -1; // more at once than any writer makes: left to the writer alone
}

void unregisterTemporary(int slot) {
    if (slot >= 0)
        temporaries[slot].state.store(0);
}

// What open(..., 0666) gives a new file under this process's umask now.
// Read from /proc: setting the umask to learn it races with other threads
// creating files, so that is only the last resort.
mode_t newFileMode() {
    mode_t mask = 022;
    bool found = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                found = true;
                break;
            }
        std::fclose(status);
    }
    if (!found) {
        mask = ::umask(022);
        ::umask(mask);
    }
    return mode_t(0666 & ~mask);
}

// Gives the temporary file the mode it should have under the target's name:
// the replaced file's permissions and owner and group (where allowed), or a
// new file's.
void takeTargetsMode(int fd, const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
            // Only the owner can be kept by root; the group by its members.
            if (::fchown(fd, st.st_uid, st.st_gid) != 0)
                (void)::fchown(fd, uid_t(-1), st.st_gid);
        }
        // Permission bits only: set-id bits are not carried onto new content.
        ::fchmod(fd, st.st_mode & 0777);
    } else {
        ::fchmod(fd, newFileMode());
    }
}

// Flushes a folder so that a rename in it survives a crash.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// Moves from over to without replacing an existing to: in one step where the
// file system can, else by a hard link (which also refuses an existing name)
// and removing from.
bool renameNoReplace(const std::string& from, const std::string& to, std::string* reason) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        error = errno;
    }
    setReason(reason, error == EEXIST ? "the file exists" : std::strerror(error));
    return false;
}

} // namespace

void ProtectFilesRead(bool on) {
    protectRead.store(on);
}

bool IsProtectedReadFile(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && isReadIdentity(st))
        return true;
    return ::stat(path.c_str(), &st) == 0 && isReadIdentity(st);
}

KeepExistingFiles::KeepExistingFiles() : previous_(keepExisting) {
    keepExisting = true;
}
KeepExistingFiles::~KeepExistingFiles() {
    keepExisting = previous_;
}

void SetCommitCheck(CommitCheck check) {
    commitCheck.store(check);
}

void SetTemporaryFileObserver(TemporaryFileObserver observer) {
    temporaryObserver.store(observer);
}

void RemoveTemporaryFilesNow() {
    for (TemporarySlot& slot : temporaries)
        if (slot.state.load() == 2)
            ::unlink(slot.path);
}

int OpenRegularFile(const std::string& path, std::string* reason, ReadRole role) {
    // Non-blocking, so that opening a FIFO does not wait for a writer;
    // O_NOCTTY, so that a terminal device never becomes ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        setReason(reason, errnoText());
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        setReason(reason, errnoText());
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        setReason(reason, kindName(st.st_mode));
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (role == ReadRole::Input && protectRead.load()) {
        ReadFiles& files = readFiles();
        std::lock_guard<std::mutex> lock(files.mutex);
        files.identities.insert({st.st_dev, st.st_ino});
    }
    return fd;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0;
}

std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool CopyItem(const std::string& from, const std::string& to) {
    auto bytes = ReadFile(from);
    if (!bytes)
        return false;
    // O_EXCL: never replace an existing destination.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, bytes->data(), bytes->size());
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool RemoveItem(const std::string& path) {
    return ::remove(path.c_str()) == 0;
}

namespace {

// Reads fd to its end into out (which may hold a start already), refusing
// more than maxBytes. Does not close fd.
bool readAll(int fd, std::string& out, uint64_t maxBytes, std::string* reason) {
    try {
        // Straight into the room already reserved (a file's size), then
        // through a small buffer for anything beyond it.
        while (out.size() < out.capacity()) {
            const size_t had = out.size();
            out.resize(out.capacity());
            const ssize_t n = ::read(fd, out.data() + had, out.size() - had);
            if (n < 0 && errno == EINTR) {
                out.resize(had);
                continue;
            }
            out.resize(had + size_t(n > 0 ? n : 0));
            if (n < 0) {
                setReason(reason, errnoText());
                return false;
            }
            if (n == 0)
                return true;
            if (out.size() > maxBytes) {
                setReason(reason, "the file is larger than " + std::to_string(maxBytes) + " bytes");
                return false;
            }
        }
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                setReason(reason, errnoText());
                return false;
            }
            if (n == 0)
                return true;
            if (out.size() + size_t(n) > maxBytes) { // a file grew while read, or a stream is too long
                setReason(reason, "the file is larger than " + std::to_string(maxBytes) + " bytes");
                return false;
            }
            out.append(buf, size_t(n));
        }
    } catch (const std::bad_alloc&) {
        setReason(reason, "the file is too large to read into memory");
        return false;
    }
}

} // namespace

std::optional<std::string> ReadFile(const std::string& path, std::string* reason, uint64_t maxBytes,
                                    ReadRole role) {
    const int fd = OpenRegularFile(path, reason, role);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) == 0 && uint64_t(st.st_size) > maxBytes) {
        setReason(reason, "the file is larger than " + std::to_string(maxBytes) + " bytes");
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    bool read = false;
    try {
        if (st.st_size > 0) {
            out.reserve(size_t(st.st_size));
            AdviseHugePages(out.data(), out.capacity());
        }
        read = readAll(fd, out, maxBytes, reason);
    } catch (const std::bad_alloc&) {
        setReason(reason, "the file is too large to read into memory");
    }
    ::close(fd);
    if (!read)
        return std::nullopt;
    return out;
}

std::optional<std::string> ReadStream(int fd, std::string* reason, uint64_t maxBytes) {
    std::string out;
    if (!readAll(fd, out, maxBytes, reason))
        return std::nullopt;
    return out;
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile() {
    if (!done_)
        abandon();
}

bool AtomicFile::open(std::string* reason) {
    std::string folder = PathDeletingLastComponent(target_);
    // Built in steps: GCC 12 warns falsely (-Wrestrict) on assigning and
    // chaining short literals here.
    if (folder.empty())
        folder.push_back('.');
    // The temporary name adds 12 bytes to the target's; a target name near
    // the file system's limit (255 bytes) is shortened in it so the write
    // does not fail.
    constexpr size_t kNameMax = 255;
    constexpr size_t kAdded = 12; // "." and ".tmp-XXXXXX"
    std::string name(1, '.');
    name += PathLastComponent(target_).substr(0, kNameMax - kAdded);
    name += ".tmp-XXXXXX";
    std::string templ = PathJoin(folder, name);
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data()); // 0600: private while it is written
    if (fd_ < 0) {
        setReason(reason, "cannot write in " + folder + ": " + errnoText());
        return false;
    }
    temp_ = buf.data();
    slot_ = registerTemporary(temp_);
    if (const TemporaryFileObserver observer = temporaryObserver.load())
        observer(temp_.c_str());
    return true;
}

bool AtomicFile::commit(std::string* reason) {
    if (fd_ < 0) {
        setReason(reason, "nothing to commit");
        return false;
    }
    takeTargetsMode(fd_, target_);
    if (::fsync(fd_) != 0) {
        setReason(reason, errnoText());
        abandon();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        setReason(reason, errnoText());
        abandon();
        return false;
    }
    if (const CommitCheck check = commitCheck.load(); check && !check(reason)) {
        abandon();
        return false;
    }
    if (protectRead.load() && IsProtectedReadFile(target_)) {
        setReason(reason, "it is a file this run reads, which is never replaced");
        abandon();
        return false;
    }
    if (keepExisting) {
        if (!renameNoReplace(temp_, target_, reason)) {
            abandon();
            return false;
        }
    } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        setReason(reason, errnoText());
        abandon();
        return false;
    }
    unregisterTemporary(slot_);
    slot_ = -1;
    done_ = true;
    std::string folder = PathDeletingLastComponent(target_);
    syncFolder(folder.empty() ? std::string(".") : folder);
    return true;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    unregisterTemporary(slot_);
    slot_ = -1;
    temp_.clear();
    done_ = true;
}

bool AtomicFile::write(const void* data, size_t size, std::string* reason) {
    if (fd_ < 0) {
        setReason(reason, "the file is not open");
        return false;
    }
    if (!writeAll(fd_, data, size)) {
        setReason(reason, errnoText());
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* reason) {
    AtomicFile file(path);
    return file.open(reason) && file.write(data, size, reason) && file.commit(reason);
}

std::string PathLastComponent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathDeletingLastComponent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathExtension(const std::string& path) {
    const std::string last = PathLastComponent(path);
    const size_t dot = last.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return "";
    return last.substr(dot + 1);
}

std::string PathDeletingExtension(const std::string& path) {
    const std::string ext = PathExtension(path);
    return ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
}

std::string PathJoin(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

} // namespace sx
