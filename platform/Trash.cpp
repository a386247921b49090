// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trash.h"

#include "PlatformFolders.h"
#include "SxFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest file name in bytes on the file systems we meet (NAME_MAX).
constexpr size_t kNameMax = 255;
constexpr const char* kInfoExtension = ".trashinfo";
constexpr size_t kInfoExtensionLength = 10;
// Gives up after this many taken names rather than looping forever.
constexpr int kMaxAttempts = 10000;

void setReason(std::string* reason, const std::string& what) {
    if (reason)
        *reason = what;
}

std::string errnoText() {
    return std::strerror(errno);
}

bool lexists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// One folder level, private to the user as the freedesktop.org trash rules ask;
// an existing folder is fine.
bool ensureFolder(const std::string& path, std::string* reason) {
    if (::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && sx::IsDirectory(path)))
        return true;
    setReason(reason, "cannot create the trash folder " + path + ": " + errnoText());
    return false;
}

// The Path= value: the absolute path escaped as in a URI (RFC 2396), every
// byte outside the unreserved characters and "/" written as %XX.
std::string percentEncode(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::strchr("-_.!~*'()/", c) != nullptr;
        if (plain && c != '\0') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// YYYY-MM-DDThh:mm:ss in local time, as file managers expect.
std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string absolutePath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!path.empty() && path.front() == '/')
        return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return sx::PathJoin(cwd, path);
}

// Cuts text to at most size bytes without splitting a UTF-8 sequence.
std::string cutToBytes(const std::string& text, size_t size) {
    if (text.size() <= size)
        return text;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return text.substr(0, size);
}

// The n-th candidate name in the trash for an item called base: base itself,
// then "stem.2.ext", "stem.3.ext", ...; the stem is shortened so that the
// name with ".trashinfo" still fits the name limit.
std::string candidateName(const std::string& base, int n) {
    std::string stem = base;
    std::string extension;
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0 && base.size() - dot <= 32) {
        stem = base.substr(0, dot);
        extension = base.substr(dot);
    }
    if (n > 1) {
        // Built in steps: GCC 12 warns falsely (-Wrestrict) on "." + text.
        std::string numbered(1, '.');
        numbered += std::to_string(n);
        numbered += extension;
        extension = std::move(numbered);
    }
    const size_t room = kNameMax - kInfoExtensionLength - extension.size();
    return cutToBytes(stem, room) + extension;
}

// Creates the .trashinfo file exclusively: its existence reserves the name.
// 1 when reserved, 0 when the name is taken, -1 on any other failure.
int reserveName(const std::string& infoPath, const std::string& content, std::string* reason) {
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return 0;
        setReason(reason, "cannot write in the trash: " + errnoText());
        return -1;
    }
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= size_t(n);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        setReason(reason, "cannot write in the trash: " + errnoText());
        ::unlink(infoPath.c_str());
        return -1;
    }
    return 1;
}

// Renames without replacing an existing target. 1 moved, 0 target taken,
// -1 failed (errno set).
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 1;
    if (errno == EEXIST)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the no-replace flag: check, then rename.
    if (lexists(to))
        return 0;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 1 : -1;
}

} // namespace

std::string TgTrashFolder() {
    return sx::PathJoin(TgUserDataFolder(), "Trash");
}

bool TgMoveToTrash(const std::string& path, std::string* reason) {
    const std::string item = absolutePath(path);
    if (!lexists(item)) {
        setReason(reason, "cannot move " + path + " to the trash: " + errnoText());
        return false;
    }
    const std::string trash = TgTrashFolder();
    const std::string files = sx::PathJoin(trash, "files");
    const std::string info = sx::PathJoin(trash, "info");
    if (!ensureFolder(trash, reason) || !ensureFolder(files, reason) || !ensureFolder(info, reason))
        return false;

    const std::string content =
        "[Trash Info]\nPath=" + percentEncode(item) + "\nDeletionDate=" + deletionDate() + "\n";
    const std::string base = sx::PathLastComponent(item);
    for (int n = 1; n <= kMaxAttempts; ++n) {
        const std::string name = candidateName(base, n);
        const std::string infoPath = sx::PathJoin(info, name + kInfoExtension);
        const int reserved = reserveName(infoPath, content, reason);
        if (reserved < 0)
            return false;
        if (reserved == 0)
            continue;
        const int moved = renameNoReplace(item, sx::PathJoin(files, name));
        if (moved == 1)
            return true;
        const int error = errno;
        ::unlink(infoPath.c_str());
        if (moved == 0)
            continue;
        if (error == EXDEV)
            setReason(reason, "cannot move " + path + " to the trash: the trash is on another file system");
        else
            setReason(reason, "cannot move " + path + " to the trash: " + std::strerror(error));
        return false;
    }
    setReason(reason, "cannot move " + path + " to the trash: no free name left there");
    return false;
}
