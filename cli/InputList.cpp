// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputList.h"

#include "SxFiles.h"
#include "SxImageDecode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using FileId = std::pair<dev_t, ino_t>;

// The names in a folder, sorted bytewise; false with errno's text when it cannot be read.
bool sortedNames(const std::string& folder, std::vector<std::string>* names, std::string* reason) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        *reason = std::strerror(errno);
        return false;
    }
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

// Collects the images of the folders given into list_. One object serves all arguments of a run,
// so visited_ carries over: a folder given twice, or given again after a recursive walk went
// through it, is reported as a problem the second time.
class FolderWalk {
  public:
    FolderWalk(bool recursive, const std::string& outputFolder, TgInputList& list)
        : recursive_(recursive), list_(list) {
        struct stat st;
        // Without an existing output folder outputFolder_ stays empty, and an empty optional
        // equals no id, so nothing is skipped for it.
        if (!outputFolder.empty() && ::stat(outputFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            outputFolder_ = FileId{st.st_dev, st.st_ino};
    }

    // A folder given as an argument.
    void walkTop(const std::string& folder) {
        // Compared with the size afterwards, since list_ already holds the items of earlier
        // arguments.
        const size_t before = list_.items.size();
        skippedFolders_ = false;
        std::string reason;
        if (!walk(folder, "", true, &reason)) {
            list_.problems.push_back(folder + ": " + reason);
            return;
        }
        if (list_.items.size() == before)
            list_.problems.push_back(folder + ": no photographs in this folder" +
                                     (skippedFolders_ ? " (--recursive looks in its subfolders)" : ""));
    }

  private:
    // False with a reason when the folder cannot be read, or was looked into already.
    bool walk(const std::string& folder, const std::string& subfolder, bool top, std::string* reason) {
        // stat follows links, so a link to a folder yields the identity of the folder it points
        // to.
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0) {
            *reason = std::strerror(errno);
            return false;
        }
        const FileId id{st.st_dev, st.st_ino};
        // Tested only below the top: a folder named as an argument is walked even when it is the
        // output folder. Returning true keeps the caller from adding a second note.
        if (!top && outputFolder_ == id) {
            list_.notes.push_back(folder + ": skipped: it is the output folder");
            return true;
        }
        // Entered before the names are read, so a link further down meets it: with a/back pointing
        // to a, the walk of a/back finds the id of a in the set and stops.
        if (!visited_.insert(id).second) {
            *reason = "a folder already looked in (a link back to it?)";
            return false;
        }
        std::vector<std::string> names;
        if (!sortedNames(folder, &names, reason)) {
            *reason = "cannot be read: " + *reason;
            return false;
        }
        for (const std::string& name : names) {
            const std::string path = sx::PathJoin(folder, name);
            if (name[0] == '.')
                continue; // hidden: as a file manager, silently
            if (::stat(path.c_str(), &st) != 0) {
                list_.notes.push_back(path + ": skipped: " + std::strerror(errno));
            } else if (S_ISDIR(st.st_mode)) {
                if (!recursive_) {
                    skippedFolders_ = true;
                    list_.notes.push_back(path + ": skipped: a folder (--recursive looks in it)");
                } else if (std::string why; !walk(path, sx::PathJoin(subfolder, name), false, &why)) {
                    // A failure below the top is only a note; at the top walkTop makes it a
                    // problem.
                    list_.notes.push_back(path + ": skipped: " + why);
                }
            } else if (!S_ISREG(st.st_mode)) {
                // Pipes, sockets and devices are turned away by type, before TgLooksLikeImage
                // would open them.
                list_.notes.push_back(path + ": skipped: not a regular file");
            } else if (!TgLooksLikeImage(path)) {
                list_.notes.push_back(path + ": skipped: not an image");
            } else {
                list_.items.push_back(TgInputItem{path, subfolder});
            }
        }
        return true;
    }

    bool recursive_;
    TgInputList& list_;
    std::optional<FileId> outputFolder_;
    std::set<FileId> visited_;
    bool skippedFolders_ = false;
};

} // namespace

bool TgIsStandardStream(const std::string& path) {
    return path == "-";
}

std::string TgInputName(const TgInputItem& item) {
    return TgIsStandardStream(item.path) ? "standard input" : item.path;
}

TgInputList TgListInputs(const std::vector<std::string>& args, bool recursive,
                         const std::string& outputFolder) {
    TgInputList list;
    FolderWalk walk(recursive, outputFolder, list);
    for (const std::string& arg : args) {
        // A path that does not exist is no directory either, so it is listed as a file and its
        // failure surfaces when it is read.
        if (!TgIsStandardStream(arg) && sx::IsDirectory(arg))
            walk.walkTop(arg);
        else
            list.items.push_back(TgInputItem{arg, ""});
    }
    return list;
}

bool TgLooksLikeImage(const std::string& path) {
    const int fd = sx::OpenRegularFile(path);
    if (fd < 0)
        return false;
    char start[sx::kFormatSniffBytes];
    size_t got = 0;
    // read may return less than asked, so it is repeated until the buffer is full, the file ends
    // or an error occurs; a shorter file is judged by the bytes it has.
    while (got < sizeof start) {
        const ssize_t n = ::read(fd, start + got, sizeof start - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    return !sx::ImageFormatOfBytes(start, got).empty();
}
