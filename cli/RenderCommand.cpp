// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-cli render: a batch of photographs through the desktop's render
// and export, several at once in worker processes (Workers.h). The command
// line is read by RenderRequest, each photograph made by RenderOne.
#include "BundleImages.h"
#include "Commands.h"
#include "Help.h"
#include "OutputFiles.h"
#include "Progress.h"
#include "RenderOne.h"
#include "RenderRequest.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "Workers.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

const char kCommand[] = "render";

// Peak memory of decoding, per pixel: the codec's samples and the decoded
// buffer (4 bytes each at most) are held together.
constexpr uint64_t kDecodingBytesPerPixel = 8;

// The look, for --verbose: the effect, what it starts from and the options over it.
std::string describeSettings(TgEngine& engine, const TgEffectSettings& settings) {
    std::string text = engine.effect(settings.effect).getEffectName();
    if (settings.preset)
        text += ", preset \u201C" + *settings.preset + "\u201D";
    else if (settings.recordPath)
        text += ", record " + *settings.recordPath;
    else
        text += ", its defaults";
    for (const auto& [p, value] : settings.options)
        text += std::string(" --") + p->option + " " + value;
    return text;
}

// Why outputs must not be written, by input (empty: fine).
std::vector<std::string> outputProblems(const TgRenderRequest& request) {
    std::vector<std::string> paths;
    for (const TgInputItem& input : request.inputs)
        // Standard input is whatever file it was redirected from, if any.
        paths.push_back(TgIsStandardStream(input.path) ? "/dev/stdin" : input.path);
    std::vector<std::string> problems;
    for (size_t i = 0; i < request.inputs.size(); ++i) {
        if (request.outputs[i] != kStandardOutput) {
            problems.push_back(
                TgOutputProblem(paths, request.outputs, i, request.overwrite, !request.outDir.empty()));
            continue;
        }
        // Standard output redirected to a file this run reads.
        std::string problem;
        if (TgSameFile(paths[i], "/dev/stdout") || sx::IsProtectedReadFile("/dev/stdout"))
            problem = "standard output is a file this run reads, which is never replaced";
        problems.push_back(problem);
    }
    return problems;
}

} // namespace

int TgRenderCommand(const std::vector<std::string>& argv) {
    TgArgs args;
    std::string problem;
    if (!TgScanArgs(argv, TgRenderOptionSpecs(), &args, &problem))
        return TgUsageError(kCommand, problem);
    if (args.has("help")) {
        std::fputs(TgCommandHelp(kCommand).c_str(), stdout);
        return kExitOk;
    }
    TgRenderRequest request;
    if (!TgReadRenderRequest(args, &request, &problem))
        return TgUsageError(kCommand, problem);

    TgEngine engine;
    std::vector<std::string> warnings;
    const TgApplyOutcome applied = TgApplySettings(engine, request.settings, true, &problem, &warnings);
    for (const std::string& warning : warnings)
        TgTellFailure("warning: " + warning);
    if (applied == TgApplyOutcome::UnknownName)
        return TgUsageError(kCommand, problem);
    if (applied != TgApplyOutcome::Applied) {
        TgTellFailure(problem);
        return kExitFailed;
    }
    TgForgetBundleImages(); // the effects hold their own copies; the render needs the memory
    // The output folder is made only once there is something to put in it.
    if (std::error_code ec; !request.outDir.empty() && std::filesystem::exists(request.outDir, ec) &&
                            !std::filesystem::is_directory(request.outDir, ec)) {
        TgTellFailure("cannot make the output folder " + request.outDir + ": it is a file");
        return kExitFailed;
    }

    // Folders that gave nothing, and outputs that must not be written, are
    // refused before any work is done.
    const size_t total = request.inputs.size() + request.found.problems.size();
    std::vector<size_t> work;
    std::vector<std::string> refusals = request.found.problems;
    const std::vector<std::string> problems = outputProblems(request);
    for (size_t i = 0; i < request.inputs.size(); ++i) {
        if (problems[i].empty())
            work.push_back(i);
        else
            refusals.push_back(TgInputName(request.inputs[i]) + ": " + problems[i]);
    }

    TgProgress progress(total, !request.quiet && TgStderrIsTerminal());
    if (request.verbose) {
        for (const std::string& line : request.found.notes)
            progress.print(stderr, "tintaglow-cli: " + line);
        progress.print(stderr, "tintaglow-cli: " + describeSettings(engine, request.settings) + "; " +
                                   std::to_string(work.size()) + " of " + std::to_string(total) +
                                   " to render, " + std::to_string(std::min<size_t>(work.size(), request.jobs)) +
                                   " at a time");
    }
    for (const std::string& line : refusals) {
        progress.print(stderr, "tintaglow-cli: " + line);
        progress.finished();
    }
    // Standard output carries the photograph itself when -o - is given.
    const bool listWritten = !request.quiet && !request.toStandardOutput();
    std::vector<std::string> written;
    TgWorkerEvents events;
    events.started = [&](size_t k) {
        progress.started(sx::PathLastComponent(TgInputName(request.inputs[work[k]])));
    };
    events.finished = [&](size_t k, bool ok, const std::string& message) {
        if (!ok)
            progress.print(stderr, "tintaglow-cli: " + message);
        else if (listWritten)
            progress.print(stdout, message);
        if (ok)
            written.push_back(request.outputs[work[k]]);
        progress.finished();
    };
    events.note = [&](size_t, const std::string& line) { progress.print(stderr, "tintaglow-cli: " + line); };
    events.tick = [&] { progress.redraw(); };
    events.name = [&](size_t k) { return TgInputName(request.inputs[work[k]]); };
    // Each worker decodes within its share of the memory: jobs decoding
    // huge photographs at once must not together exhaust it.
    const uint64_t available = TgAvailableMemory();
    if (available > 0) {
        const uint64_t share = available / 4 * 3 / uint64_t(request.jobs) / kDecodingBytesPerPixel;
        sx::SetDecodePixelLimit(std::max<uint64_t>(1, std::min(sx::DecodePixelLimit(), share)));
    }
    int stoppedBy = 0;
    const size_t failed = refusals.size() + TgRunWorkers(
                                                work.size(), request.jobs, available,
                                                [&](size_t k, TgWorkerLink& link, std::string* message) {
                                                    return TgRenderOne(engine, request, work[k], link, message);
                                                },
                                                events, &stoppedBy);
    if (stoppedBy) {
        std::string list;
        for (const std::string& file : written)
            list += (list.empty() ? "" : ", ") + file;
        progress.print(stderr, std::string("tintaglow-cli: stopped (") + strsignal(stoppedBy) + "): " +
                                   std::to_string(written.size()) + " of " + std::to_string(total) +
                                   " photographs written" + (list.empty() ? "" : " (" + list + ")") +
                                   "; nothing else was written.");
        progress.hide(); // the signal below ends the process, destructors unrun
        std::fflush(nullptr);
        ::signal(stoppedBy, SIG_DFL);
        ::raise(stoppedBy);
        return kExitFailed;
    }
    const double seconds = progress.elapsedSeconds();
    if (!request.quiet && total > 1)
        progress.print(stderr, "Rendered " + std::to_string(total - failed) + " of " + std::to_string(total) +
                                   " photographs in " + TgProgress::formatDuration(seconds) +
                                   (failed ? " (" + std::to_string(failed) + " failed)" : std::string()) +
                                   ".");
    return failed ? kExitFailed : kExitOk;
}
