// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-cli info: what the application sees in image files, decoded by
// the same decoder the application opens photographs with.
#include "Commands.h"
#include "Progress.h"
#include "Help.h"
#include "Json.h"
#include "SxImageDecode.h"

#include <cstdio>
#include <memory>

namespace {

// Decodes each file named on the command line and reports what the decoder found, as a line of
// text per file or as one JSON array. TgInfoCommand scans the arguments, runs the decoder on each
// path and hands its DecodeInfo to TgDescribeDecoded or writeJson. A file that fails does not stop
// the rest: it is reported, the exit status becomes kExitFailed, and the loop goes on.
const char kCommand[] = "info";

} // namespace

std::string TgDescribeDecoded(const sx::DecodeInfo& info) {
    std::string text = info.format + ", " + std::to_string(info.width) + " x " + std::to_string(info.height);
    // Orientation 1 is the upright case in EXIF, so it is not mentioned.
    if (info.orientation != 1)
        text += " (turned upright: EXIF orientation " + std::to_string(info.orientation) + ")";
    if (!info.hasColorProfile)
        text += ", no colour profile (taken as sRGB)";
    else
        text += ", colour profile \u201C" +
                (info.profileName.empty() ? std::string("unnamed") : info.profileName) + "\u201D" +
                (info.colorProfileApplied ? " converted to sRGB" : " not usable (taken as sRGB)");
    text += info.hasAlpha ? ", has transparency" : ", opaque";
    return text;
}

namespace {

// One file's entry for --json: what describe tells, as fields.
void writeJson(TgJsonWriter& json, const std::string& path, const sx::DecodeInfo& info, bool opened) {
    json.beginObject();
    json.key("file");
    json.string(path);
    if (!opened) {
        json.key("error");
        json.string(info.reason.empty() ? "not an image" : info.reason);
        json.endObject();
        return;
    }
    json.key("format");
    json.string(info.format);
    json.key("width");
    json.integer(info.width);
    json.key("height");
    json.integer(info.height);
    json.key("orientation");
    json.integer(info.orientation);
    json.key("colorProfile");
    // null means the file has no profile; a profile that could not be used is still an object,
    // with convertedToSrgb false.
    if (info.hasColorProfile) {
        json.beginObject();
        json.key("name");
        json.string(info.profileName);
        json.key("convertedToSrgb");
        json.boolean(info.colorProfileApplied);
        json.endObject();
    } else {
        json.null();
    }
    json.key("hasAlpha");
    json.boolean(info.hasAlpha);
    json.endObject();
}

} // namespace

int TgInfoCommand(const std::vector<std::string>& argv) {
    TgArgs args;
    std::string problem;
    if (!TgScanArgs(argv, {{"json", 0, false}, {"help", 'h', false}}, &args, &problem))
        return TgUsageError(kCommand, problem);
    if (args.has("help")) {
        std::fputs(TgCommandHelp(kCommand).c_str(), stdout);
        return kExitOk;
    }
    if (args.positional.empty())
        return TgUsageError(kCommand, "no file given");
    const bool asJson = args.has("json");
    TgJsonWriter json;
    json.beginArray();
    int status = kExitOk;
    for (const std::string& path : args.positional) {
        // Fresh for each file, so a reason left by one failure cannot show up under the next path.
        sx::DecodeInfo info;
        std::unique_ptr<sx::ImageRgbaBytes> image;
        try {
            image.reset(sx::DecodeImageFile(path, &info));
        } catch (const std::bad_alloc&) {
            // image stays null here, so the file counts as not opened and the loop carries on.
            info.reason = "not enough memory to open it";
        }
        const bool opened = image && image->width > 0 && image->height > 0;
        if (asJson)
            writeJson(json, path, info, opened);
        if (opened) {
            if (!asJson)
                std::printf("%s: %s\n", TgTerminalText(path).c_str(), TgTerminalText(TgDescribeDecoded(info)).c_str());
        } else {
            // Lines already printed are flushed so they come out before the failure message.
            std::fflush(stdout);
            TgTellFailure(path +
                          ": cannot be opened: " + (info.reason.empty() ? "not an image" : info.reason));
            status = kExitFailed;
        }
    }
    json.endArray();
    // Printed once, after the array is closed, so the output is whole JSON even when some files
    // failed; those have an entry with an error field.
    if (asJson)
        std::fputs(json.text().c_str(), stdout);
    return status;
}
