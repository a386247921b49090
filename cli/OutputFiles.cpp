// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFiles.h"

#include "ExportFormats.h"
#include "ExportWriter.h"
#include "SxFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

namespace {

// Chooses and vets the paths renders go to, then writes a render to a file or to standard output.
// TgOutputExtension picks the extension, TgOutputProblem checks one output against the inputs and
// the outputs before it, and TgWriteOutputFile or TgWriteStandardOutput does the writing. Without
// overwrite, an existing file is refused at the check and again at the write, since one can appear
// in between. Paths are compared through TgSameFile, which falls back on normalPath where identity
// finds no match.
bool sameIgnoringCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The path as an absolute, normal form, for comparing paths of files that
// do not exist yet.
std::string normalPath(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a.jpg and
    // ./a.jpg compare equal before either is written.
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : p.lexically_normal().string();
}

} // namespace

bool TgIsOutputExtension(const std::string& extension) {
    return TgIsExportExtension(extension);
}

std::string TgOutputExtension(const std::string& input, const std::string& format) {
    if (!format.empty())
        return format;
    const std::string extension = sx::PathExtension(input);
    if (sameIgnoringCase(extension, "jpeg"))
        return "jpg";
    return TgIsOutputExtension(extension) ? extension : "png";
}

bool TgSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Identity can match only when both files exist; otherwise the paths decide. Hard links and
    // symbolic links to one file count as the same.
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    return normalPath(a) == normalPath(b);
}

std::string TgOutputProblem(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                            size_t index, bool overwrite, bool folderMade) {
    const std::string& output = outputs[index];
    // Every input is compared, not just the one at index: a.jpg must not be rendered onto b.jpg
    // while b.jpg still waits its turn.
    for (const std::string& input : inputs)
        if (TgSameFile(input, output))
            return "the output " + output + " is an input photograph, which is never replaced";
    if (sx::IsProtectedReadFile(output))
        return "the output " + output + " is a file this run reads, which is never replaced";
    // inputs and outputs run in parallel. With outputs x.png, y.png, x.png, index 2 is refused
    // here and the message names inputs[0], while index 0 passes this test.
    for (size_t i = 0; i < index; ++i)
        if (TgSameFile(outputs[i], output))
            return "the output " + output + " is also the output of " + inputs[i];
    // An empty folder part means the current folder, which needs no test.
    const std::string folder = sx::PathDeletingLastComponent(output);
    if (!folder.empty() && !folderMade && !sx::IsDirectory(folder))
        return "the output's folder " + folder + " does not exist";
    if (!overwrite && sx::FileExists(output))
        return "the output " + output + " exists (give --overwrite to replace it)";
    return {};
}

bool TgWriteOutputFile(const sx::ImageRgbaBytes& render, const std::string& path, bool overwrite,
                       std::string* reason, const TgJpegEncoding& jpeg, const sx::PhotoMetadata* metadata,
                       const sx::RowsWanted& rowsWanted) {
    // The export's writer goes through one hidden temporary file beside the
    // output (sx::AtomicFile), renamed into place - without overwrite, only
    // where no file has appeared meanwhile.
    std::optional<sx::KeepExistingFiles> keep;
    if (!overwrite)
        keep.emplace();
    std::string why;
    bool written = false;
    try {
        written = TgWriteExportFile(render, path, &why, {}, jpeg, metadata, rowsWanted);
    } catch (const std::bad_alloc&) {
        why = "not enough memory";
    }
    // Matched against the writer's own wording, so changing that text there would lose the hint
    // here.
    if (!written)
        *reason = why == "the file exists" ? "the file exists (give --overwrite to replace it)" : why;
    if (!written && why.find("photo information") != std::string::npos)
        *reason += " (give --strip to write the picture without it)";
    return written;
}

bool TgWriteStandardOutput(const sx::ImageRgbaBytes& render, const std::string& format,
                           const TgJpegEncoding& jpeg, std::string* reason, uint64_t* bytes) {
    std::string file;
    try {
        if (!TgEncodeExport(render, format, &file, reason, jpeg))
            return false;
    } catch (const std::bad_alloc&) {
        *reason = "not enough memory";
        return false;
    }
    if (bytes)
        *bytes = file.size();
    // A reader that has gone is a failure to tell, not a signal to die of.
    struct sigaction ignore {}, previous {};
    // With SIGPIPE ignored, write fails with EPIPE when the reader is gone and the loop records
    // it; the previous handling is put back afterwards.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    size_t done = 0;
    int error = 0;
    while (done < file.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, file.data() + done, file.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) { // a pipe left non-blocking: wait for room
            pollfd room{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&room, 1, -1);
            continue;
        }
        if (n <= 0) {
            // Saved at once, because the sigaction call after the loop may change errno. A write
            // of 0 bytes counts as an I/O error, so the loop cannot spin without progress.
            error = n < 0 ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    if (error)
        *reason = std::string("cannot write to standard output: ") + std::strerror(error);
    return error == 0;
}
