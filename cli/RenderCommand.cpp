// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-cli render: a batch of photographs through the desktop's render
// and export, several at once in worker processes (Workers.h).
#include "BundleImages.h"
#include "Commands.h"
#include "Help.h"
#include "OutputFiles.h"
#include "Progress.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "Workers.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>

namespace {

const char kCommand[] = "render";

// Peak memory of one render beyond the decoded photograph, per pixel of the
// photograph: the render's copy, the pipeline's layers and masks, the grain
// map and the flattened copy or the encoder's (a 4000 x 3000 photograph with
// a border peaked at 19 bytes a pixel beyond the decoded one; with a margin).
// A preview works on at most 800 x 600 pixels.
constexpr uint64_t kFullRenderBytesPerPixel = 24;
constexpr uint64_t kPreviewRenderBytes = 64ull << 20;
constexpr uint64_t kDecodedBytesPerPixel = 4;
// Peak memory of decoding, per pixel: the codec's samples and the decoded
// buffer (4 bytes each at most) are held together.
constexpr uint64_t kDecodingBytesPerPixel = 8;

struct RenderRequest {
    TgEffectSettings settings;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    TgRenderMode mode = TgRenderMode::Full;
    bool overwrite = false;
    bool quiet = false;
    bool strip = false; // no EXIF, XMP or IPTC in the outputs
    int jobs = 1;
    std::string outDir; // made when the first output is written
};

std::vector<TgOptionSpec> optionSpecs() {
    std::vector<TgOptionSpec> specs = TgSettingsOptionSpecs();
    specs.insert(specs.end(), {
                                  {"output", 'o', true},
                                  {"out-dir", 0, true},
                                  {"format", 0, true},
                                  {"preview", 0, false},
                                  {"overwrite", 0, false},
                                  {"jobs", 'j', true},
                                  {"quiet", 'q', false},
                                  {"strip", 0, false},
                                  {"help", 'h', false},
                              });
    return specs;
}

bool parseJobs(const std::string& text, int* jobs) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *jobs);
    return ec == std::errc() && ptr == text.data() + text.size() && *jobs >= 1 && *jobs <= 1024;
}

// Reads the command line into a request; false with a usage problem.
bool readRequest(const TgArgs& args, RenderRequest* request, std::string* problem) {
    if (!TgSettingsFromArgs(args, &request->settings, problem))
        return false;
    request->inputs = args.positional;
    if (request->inputs.empty()) {
        *problem = "no input photograph given";
        return false;
    }
    const bool toFile = args.has("output"), toFolder = args.has("out-dir");
    if (toFile == toFolder) {
        *problem = "give either -o OUTPUT or --out-dir DIR";
        return false;
    }
    const std::string format = args.value("format");
    if (toFile) {
        const std::string output = args.value("output");
        if (request->inputs.size() != 1) {
            *problem = "-o names the output of one photograph; use --out-dir DIR for several";
            return false;
        }
        if (!TgIsOutputExtension(sx::PathExtension(output))) {
            *problem = "the output's extension picks its format and must be jpg, jpeg, png, tif or tiff: " + output;
            return false;
        }
        if (args.has("format")) {
            *problem = "--format is for --out-dir; with -o the output's extension picks the format";
            return false;
        }
        request->outputs.push_back(output);
    } else {
        if (args.has("format") && !TgIsOutputExtension(format)) {
            *problem = "--format takes jpg, jpeg, png or tif, not \u201C" + format + "\u201D";
            return false;
        }
        request->outDir = args.value("out-dir");
        for (const std::string& input : request->inputs)
            request->outputs.push_back(TgOutputPathInFolder(input, request->outDir, format));
    }
    request->jobs = TgAvailableProcessors();
    if (args.has("jobs") && !parseJobs(args.value("jobs"), &request->jobs)) {
        *problem =
            "--jobs takes a number of photographs from 1 up, not \u201C" + args.value("jobs") + "\u201D";
        return false;
    }
    request->mode = args.has("preview") ? TgRenderMode::Preview : TgRenderMode::Full;
    request->overwrite = args.has("overwrite");
    request->quiet = args.has("quiet");
    request->strip = args.has("strip");
    return true;
}

bool makeFolder(const std::string& folder, std::string* problem) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        *problem = "cannot make the output folder " + folder + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

// In a worker: one photograph from its file to its output.
bool renderOne(TgEngine& engine, const RenderRequest& request, size_t index, TgWorkerLink& link,
               std::string* message) {
    const std::string& input = request.inputs[index];
    const std::string& output = request.outputs[index];
    std::string reason;
    const auto reserve = [&](uint64_t pixels, std::string* why) {
        const uint64_t decoded = pixels * kDecodedBytesPerPixel;
        return link.reserveMemory(request.mode == TgRenderMode::Full
                                      ? decoded + pixels * kFullRenderBytesPerPixel
                                      : decoded + kPreviewRenderBytes,
                                  why);
    };
    std::unique_ptr<sx::ImageRgbaBytes> render;
    if (engine.loadPhoto(input, request.mode, &reason, reserve))
        render = engine.render(request.mode, &reason);
    if (!render || (!request.outDir.empty() && !makeFolder(request.outDir, &reason)) ||
        !TgWriteOutputFile(*render, output, request.overwrite, &reason,
                           request.strip ? nullptr : &engine.app().document().photoMetadata)) {
        *message = input + ": " + reason;
        return false;
    }
    *message = output;
    return true;
}

} // namespace

int TgRenderCommand(const std::vector<std::string>& argv) {
    TgArgs args;
    std::string problem;
    if (!TgScanArgs(argv, optionSpecs(), &args, &problem))
        return TgUsageError(kCommand, problem);
    if (args.has("help")) {
        std::fputs(TgCommandHelp(kCommand).c_str(), stdout);
        return kExitOk;
    }
    RenderRequest request;
    if (!readRequest(args, &request, &problem))
        return TgUsageError(kCommand, problem);

    TgEngine engine;
    std::vector<std::string> warnings;
    const bool applied = TgApplySettings(engine, request.settings, true, &problem, &warnings);
    for (const std::string& warning : warnings)
        TgTellFailure("warning: " + warning);
    if (!applied) {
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

    // Outputs that must not be written are refused before any work is done.
    const size_t total = request.inputs.size();
    std::vector<size_t> work;
    std::vector<std::string> refusals;
    for (size_t i = 0; i < total; ++i) {
        const std::string why =
            TgOutputProblem(request.inputs, request.outputs, i, request.overwrite, !request.outDir.empty());
        if (why.empty())
            work.push_back(i);
        else
            refusals.push_back(request.inputs[i] + ": " + why);
    }

    TgProgress progress(total, !request.quiet && TgStderrIsTerminal());
    for (const std::string& line : refusals) {
        progress.print(stderr, "tintaglow-cli: " + line);
        progress.finished();
    }
    std::vector<std::string> written;
    TgWorkerEvents events;
    events.started = [&](size_t k) { progress.started(sx::PathLastComponent(request.inputs[work[k]])); };
    events.finished = [&](size_t k, bool ok, const std::string& message) {
        if (!ok)
            progress.print(stderr, "tintaglow-cli: " + message);
        else if (!request.quiet)
            progress.print(stdout, message);
        if (ok)
            written.push_back(request.outputs[work[k]]);
        progress.finished();
    };
    events.tick = [&] { progress.redraw(); };
    events.name = [&](size_t k) { return request.inputs[work[k]]; };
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
                                                    return renderOne(engine, request, work[k], link, message);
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
