// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0;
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
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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

std::optional<std::string> ReadFile(const std::string& path, std::string* reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setReason(reason, errnoText());
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        setReason(reason, S_ISDIR(st.st_mode) ? "is a folder" : errnoText());
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    if (st.st_size > 0)
        out.reserve(size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setReason(reason, errnoText());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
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
    fd_ = ::mkstemp(buf.data());
    if (fd_ < 0) {
        setReason(reason, "cannot write in " + folder + ": " + errnoText());
        return false;
    }
    ::fchmod(fd_, 0644);
    temp_ = buf.data();
    return true;
}

bool AtomicFile::commit(std::string* reason) {
    if (fd_ < 0) {
        setReason(reason, "nothing to commit");
        return false;
    }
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
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        setReason(reason, errnoText());
        abandon();
        return false;
    }
    done_ = true;
    return true;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    done_ = true;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* reason) {
    AtomicFile file(path);
    if (!file.open(reason))
        return false;
    if (!writeAll(file.fd(), data, size)) {
        setReason(reason, errnoText());
        return false;
    }
    return file.commit(reason);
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
