// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFiles.h"

#include "ExportFormats.h"
#include "ExportWriter.h"
#include "SxFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

namespace {

bool sameIgnoringCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The path as an absolute, normal form, for comparing paths of files that
// do not exist yet.
std::string normalPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : p.lexically_normal().string();
}

// Moves from over to without replacing an existing to: in one step where
// the file system can, else by a hard link (which also refuses an existing
// name) and removing from.
bool moveNoReplace(const std::string& from, const std::string& to, std::string* reason) {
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
    *reason = error == EEXIST ? "the file exists (give --overwrite to replace it)" : std::strerror(error);
    return false;
}

} // namespace

bool TgIsOutputExtension(const std::string& extension) {
    return TgIsExportExtension(extension);
}

std::string TgOutputPathInFolder(const std::string& input, const std::string& folder,
                                 const std::string& format) {
    std::string extension = format;
    if (extension.empty()) {
        extension = sx::PathExtension(input);
        if (sameIgnoringCase(extension, "jpeg"))
            extension = "jpg";
        else if (!TgIsOutputExtension(extension))
            extension = "png";
    }
    return sx::PathJoin(folder, sx::PathDeletingExtension(sx::PathLastComponent(input)) + "." + extension);
}

bool TgSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    return normalPath(a) == normalPath(b);
}

std::string TgOutputProblem(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                            size_t index, bool overwrite) {
    const std::string& output = outputs[index];
    for (const std::string& input : inputs)
        if (TgSameFile(input, output))
            return "the output " + output + " is an input photograph, which is never replaced";
    for (size_t i = 0; i < index; ++i)
        if (TgSameFile(outputs[i], output))
            return "the output " + output + " is also the output of " + inputs[i];
    const std::string folder = sx::PathDeletingLastComponent(output);
    if (!folder.empty() && !sx::IsDirectory(folder))
        return "the output's folder " + folder + " does not exist";
    if (!overwrite && sx::FileExists(output))
        return "the output " + output + " exists (give --overwrite to replace it)";
    return {};
}

void TgRemoveLeftoverTemporaries(const std::string& path) {
    std::string folder = sx::PathDeletingLastComponent(path);
    if (folder.empty())
        folder = ".";
    // ".NAME.XXXXXX.EXT", and the encoder's own ".<that>.tmp-XXXXXX".
    const std::string name = sx::PathLastComponent(path);
    const std::string head = "." + name + ".";
    const std::string tail = "." + sx::PathExtension(path);
    const size_t length = head.size() + 6 + tail.size();
    for (const std::string& entry : sx::ListDirectory(folder)) {
        const std::string ours = entry.rfind(".", 0) == 0 && entry.find(".tmp-") != std::string::npos
                                     ? entry.substr(1, entry.find(".tmp-") - 1)
                                     : entry;
        if (ours.size() == length && ours.rfind(head, 0) == 0 &&
            ours.compare(ours.size() - tail.size(), tail.size(), tail) == 0)
            ::unlink(sx::PathJoin(folder, entry).c_str());
    }
}

bool TgWriteOutputFile(const sx::ImageRgbaBytes& render, const std::string& path, bool overwrite,
                       std::string* reason) {
    // A hidden sibling with the output's extension, which picks the format.
    std::string folder = sx::PathDeletingLastComponent(path);
    if (folder.empty())
        folder = ".";
    const std::string extension = "." + sx::PathExtension(path);
    std::string temp = sx::PathJoin(folder, "." + sx::PathLastComponent(path) + ".XXXXXX" + extension);
    const int fd = ::mkstemps(temp.data(), int(extension.size()));
    if (fd < 0) {
        *reason = std::string("cannot write into ") + folder + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    std::string why;
    bool written = false;
    try {
        written = TgWriteExportFile(render, temp, &why);
    } catch (const std::bad_alloc&) {
        why = "not enough memory";
    }
    if (written) {
        if (overwrite) {
            written = ::rename(temp.c_str(), path.c_str()) == 0;
            if (!written)
                why = std::strerror(errno);
        } else {
            written = moveNoReplace(temp, path, &why);
        }
    }
    if (!written) {
        ::unlink(temp.c_str());
        *reason = why;
    }
    return written;
}
