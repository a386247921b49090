// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderOne.h"

#include "Commands.h"
#include "ExportFormats.h"
#include "InputPhoto.h"
#include "OutputFiles.h"
#include "ScaledPhoto.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxParallel.h"
#include "SxRowsReady.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <new>
#include <system_error>

namespace {

// Peak memory of one render beyond the decoded photograph, per pixel of the
// photograph: the render's copy, the pipeline's layers and masks, the grain
// map and the flattened copy or the encoder's (a 4000 x 3000 photograph with
// a border peaked at 19 bytes a pixel beyond the decoded one; with a margin).
// A preview works on at most 800 x 600 pixels.
constexpr uint64_t kFullRenderBytesPerPixel = 24;
constexpr uint64_t kPreviewRenderBytes = 64ull << 20;
constexpr uint64_t kDecodedBytesPerPixel = 4;

class Stopwatch {
  public:
    // Seconds since the last lap (or since made), as "0.25 s".
    std::string lap() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f s", seconds);
        return text;
    }

  private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string bytesText(uint64_t bytes) {
    char text[32];
    if (bytes < 10000)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else
        std::snprintf(text, sizeof text, "%.1f %s",
                      bytes < 10'000'000 ? double(bytes) / 1e3 : double(bytes) / 1e6,
                      bytes < 10'000'000 ? "kB" : "MB");
    return text;
}

// How the output is encoded, for --verbose.
std::string encodingText(const std::string& extension, const TgJpegEncoding& jpeg) {
    if (!TgIsJpegExtension(extension))
        return TgExportFormatIndexForPath("x." + extension) == 1 ? "TIFF" : "PNG";
    const int quality = int(jpeg.quality * 100.0f + 0.5f);
    const bool full =
        jpeg.chroma == sx::JpegChroma::Full || (jpeg.chroma == sx::JpegChroma::Automatic && quality >= 100);
    return "JPEG quality " + std::to_string(quality) + (full ? ", 4:4:4" : ", 4:2:0");
}

bool makeFolderOf(const std::string& output, std::string* problem) {
    const std::string folder = sx::PathDeletingLastComponent(output);
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return true;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        *problem = "cannot make the output folder " + folder + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

template <typename Note>
void noteWritten(const TgRenderRequest& request, const std::string& output, const Note& note, Stopwatch& clock) {
    uint64_t bytes = 0;
    if (std::error_code ec; request.verbose)
        bytes = std::filesystem::file_size(output, ec);
    note("wrote " + output + " (" + encodingText(sx::PathExtension(output), request.jpeg) + ", " +
         bytesText(bytes) + ") in " + clock.lap());
}

// The full-size render of the loaded photograph written to its file as it
// is made: the encoder, on a thread of its own, takes each band of rows once
// the render's stripes below it are final, so most of the encoding happens
// while later stripes render. The bytes are those of rendering first and
// writing after.
template <typename Note, typename Fail>
bool renderWhileWriting(TgEngine& engine, const TgRenderRequest& request, const std::string& output,
                        const sx::PhotoMetadata* metadata, const Note& note, Stopwatch& clock,
                        std::string* message, const Fail& fail, std::string& reason) {
    if (!request.outDir.empty() && !makeFolderOf(output, &reason))
        return fail();
    const sx::ImageRgbaBytes* target = engine.fullRenderBuffer();
    if (!target) {
        reason = "there is no photograph to render at full size";
        return fail();
    }
    sx::RowsReady ready(target->height);
    std::string writeReason;
    std::future<bool> written;
    try {
        written = std::async(std::launch::async, [&] {
            // Its kernels run here, beside the render's job on the pool.
            const sx::ParallelRowsOnThisThread alone;
            return TgWriteOutputFile(*target, output, request.overwrite, &writeReason, request.jpeg, metadata,
                                     [&](int rows) { return ready.WaitFor(rows); });
        });
    } catch (const std::system_error&) {
        ready.DoneAll(); // no thread to spare: written below, after the render
    }
    std::unique_ptr<sx::ImageRgbaBytes> render;
    {
        // Whatever happens to the render, the writer is never left waiting.
        struct Release {
            sx::RowsReady& ready;
            ~Release() { ready.Abandon(); }
        } release{ready};
        render = engine.render(TgRenderMode::Full, &reason, [&](int first, int end) { ready.Done(first, end); });
        if (render)
            ready.DoneAll();
    }
    const std::string renderTime = clock.lap(); // before the writer's last bands
    const bool meanwhile = written.valid();
    const bool wrote = meanwhile
                           ? written.get()
                           : render && TgWriteOutputFile(*render, output, request.overwrite, &writeReason,
                                                         request.jpeg, metadata);
    if (!render)
        return fail();
    note("rendered " + sizeText(render->width, render->height) + " in " + renderTime +
         (meanwhile ? ", writing it meanwhile" : ""));
    if (!wrote) {
        reason = writeReason;
        return fail();
    }
    noteWritten(request, output, note, clock);
    *message = output;
    return true;
}

} // namespace

bool TgRenderOne(TgEngine& engine, const TgRenderRequest& request, size_t index, TgWorkerLink& link,
                 std::string* message) {
    const TgInputItem& input = request.inputs[index];
    const std::string& output = request.outputs[index];
    const std::string name = TgInputName(input);
    const bool toStream = output == kStandardOutput;
    const auto note = [&](const std::string& line) {
        if (request.verbose)
            link.note(name + ": " + line);
    };
    std::string reason;
    const auto fail = [&] {
        *message = name + ": " + reason;
        return false;
    };
    Stopwatch clock;

    // Standard input is bounded by what the worker may decode, as a file's
    // pixels are.
    const uint64_t maxStreamBytes = sx::DecodePixelLimit() * 8;
    sx::DecodeInfo info;
    sx::PhotoMetadata metadata;
    // The grain map depends only on the render's size, which the header
    // tells: it is made on another thread while the pixels decode.
    const auto sizeKnown = [&](int width, int height) {
        if (request.mode != TgRenderMode::Full)
            return;
        const TgPixelSize size = TgFitWithin({width, height}, request.limit);
        engine.prepareFullRender(size.width, size.height);
    };
    std::unique_ptr<sx::ImageRgbaBytes> photo =
        TgDecodeInput(input, maxStreamBytes, &info, &reason, request.strip ? nullptr : &metadata, sizeKnown);
    if (!photo)
        return fail();
    note("decoded in " + clock.lap() + ": " + TgDescribeDecoded(info));

    const TgPixelSize size = TgFitWithin({photo->width, photo->height}, request.limit);
    const bool reduce = size.width != photo->width || size.height != photo->height;
    const uint64_t decoded = uint64_t(photo->width) * uint64_t(photo->height);
    const uint64_t kept = uint64_t(size.width) * uint64_t(size.height);
    const uint64_t needed =
        decoded * kDecodedBytesPerPixel + (reduce ? kept * kDecodedBytesPerPixel : 0) +
        (request.mode == TgRenderMode::Full ? kept * kFullRenderBytesPerPixel : kPreviewRenderBytes);
    if (!link.reserveMemory(needed, &reason))
        return fail();
    if (reduce) {
        try {
            photo = TgBoxAverageScaled(*photo, size.width, size.height);
        } catch (const std::bad_alloc&) {
            reason = "not enough memory to reduce the photograph";
            return fail();
        }
        note("reduced to " + sizeText(size.width, size.height) + " in " + clock.lap());
    }

    if (!engine.loadDecodedPhoto(std::move(photo), input.path, request.mode, &reason, std::move(metadata)))
        return fail();
    const sx::PhotoMetadata* keptMetadata = request.strip ? nullptr : &engine.app().document().photoMetadata;
    // A JPEG is written band by band as the render goes; PNG and TIFF need
    // the thread pool for their own compression, so they follow the render.
    if (!toStream && request.mode == TgRenderMode::Full && TgIsJpegExtension(sx::PathExtension(output)))
        return renderWhileWriting(engine, request, output, keptMetadata, note, clock, message, fail, reason);

    std::unique_ptr<sx::ImageRgbaBytes> render = engine.render(request.mode, &reason);
    if (!render)
        return fail();
    note(std::string("rendered ") + (request.mode == TgRenderMode::Preview ? "the preview, " : "") +
         sizeText(render->width, render->height) + " in " + clock.lap());

    if (toStream) {
        uint64_t bytes = 0;
        if (!TgWriteStandardOutput(*render, request.streamFormat, request.jpeg, &reason, &bytes))
            return fail();
        note("wrote " + bytesText(bytes) + " (" + encodingText(request.streamFormat, request.jpeg) +
             ") to standard output in " + clock.lap());
        *message = "standard output";
        return true;
    }
    // The output folder (and a subfolder mirroring the input's) is made only
    // once there is something to put in it.
    if ((!request.outDir.empty() && !makeFolderOf(output, &reason)) ||
        !TgWriteOutputFile(*render, output, request.overwrite, &reason, request.jpeg, keptMetadata))
        return fail();
    noteWritten(request, output, note, clock);
    *message = output;
    return true;
}
