// SPDX-License-Identifier: GPL-3.0-or-later
// Photo export: the save panel, the full-resolution render and the write.
#include "PhotoExport.h"

#include "ExportFormats.h"
#include "ExportWriter.h"
#include "Log.h"
#include "PanesAndPresets.h"
#include "RenderDriver.h"
#include "SxFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

namespace {
const char kLastDirectoryForSave[] = "LastDirectoryForSave";
const char kKeepPhotoInformation[] = "KeepPhotoInformation"; // "1" or "0"
const char kCannotSave[] = "Cannot Save Photograph";
const char kNotEnoughMemory[] = "There is not enough memory to save the photograph at full size. Close other "
                                "programs and save again.";

// Compares the files themselves, not the spelling of the paths, so a link to the opened photograph
// counts as the same file. An error, such as for a name that does not exist yet, counts as
// different, and no question is asked.
bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string Quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}

bool Mentions(const std::string& reason, int error) {
    return reason.find(std::strerror(error)) != std::string::npos;
}
} // namespace

// The first match wins, so the order of the tests decides when a reason fits two of them. With
// glibc's English texts, "write: No space left on device" contains the text of ENOSPC and gives
// the disk-full sentence.
std::string TgPlainWriteProblem(const std::string& reason) {
    if (Mentions(reason, ENOSPC) || Mentions(reason, EDQUOT))
        return "The disk is full. Free some space and save again.";
    if (Mentions(reason, EACCES) || Mentions(reason, EPERM) || Mentions(reason, EROFS))
        return "You cannot save in that folder. Choose another folder and save again.";
    if (Mentions(reason, ENOENT) || Mentions(reason, ENOTDIR))
        return "The folder is no longer there. Choose another folder and save again.";
    // "out of memory" is the text renderAndWrite sets when it catches bad_alloc.
    if (reason.find("out of memory") != std::string::npos || Mentions(reason, ENOMEM))
        return kNotEnoughMemory;
    if (reason.find("is a folder") != std::string::npos)
        return "A folder already has that name. Choose another name and save again.";
    if (reason.find("photo information") != std::string::npos)
        return "The photograph’s information (camera, date, place, captions) could not be written into the "
               "file. Turn off Keep Photo Information in the File menu and save again.";
    if (reason.find("65500") != std::string::npos)
        return "The picture is too large for a JPEG. Save it as PNG or TIFF.";
    return "The file could not be written. Try another folder, or save again.";
}

PhotoExport::PhotoExport(ControllerState& state, RenderDriver& renderer, PanesAndPresets& panes)
    : state_(state), renderer_(renderer), panes_(panes) {}

// The name is asked for before beginSavePhoto, so a cancelled panel leaves no flag, display or
// button to put back. renderAndWrite runs as an argument of finishExport and is therefore over
// before the unlocking starts.
void PhotoExport::savePhotoButton() {
    if (state_.exporting)
        return;
    const std::optional<std::string> path = askForExportPath();
    if (!path || !beginSavePhoto())
        return;
    finishExport(*path, renderAndWrite(*path));
}

std::optional<std::string> PhotoExport::askForExportPath() {
    if (state_.exporting)
        return std::nullopt;
    // Both pictures must be there: adoptImage stores origPhoto at once but clears scaledCropPhoto,
    // so a save straight after opening is refused here until the photograph has been prepared.
    if (!state_.doc.scaledCropPhoto || !state_.doc.origPhoto) {
        state_.host.showError(kCannotSave, "There is no photograph to save yet. Open one with Get Photo first.");
        return std::nullopt;
    }
    const std::optional<std::string> stored = state_.platform.stringForKey(kLastDirectoryForSave);
    std::string folder = stored ? *stored : sx::PathDeletingLastComponent(state_.doc.imagePath);
    std::string name = sx::PathLastComponent(state_.doc.imagePath);
    int format = TgExportFormatIndexForPath(state_.doc.imagePath);
    for (;;) {
        const std::optional<std::string> path = state_.host.runSavePanel(folder, name, format);
        if (!path)
            return std::nullopt;
        // Taken over before the checks, so when one sends the loop round again the panel opens
        // with the folder, name and format just chosen.
        folder = sx::PathDeletingLastComponent(*path);
        name = sx::PathLastComponent(*path);
        format = TgExportFormatIndexForPath(*path);
        if (!TgIsExportExtension(sx::PathExtension(*path))) {
            state_.host.showError(kCannotSave, Quoted(name) +
                                                   " does not end in a picture type Tintaglow saves. End the "
                                                   "name in .jpg, .png or .tif and save again.");
            continue;
        }
        // The source photograph is replaced only on an explicit yes.
        if (IsSameFile(*path, state_.doc.imagePath) &&
            !state_.host.askYesNo("Replace the Original Photograph?",
                                  Quoted(name) + " is the photograph you opened. Saving under this name "
                                                 "replaces the original with the effect. Replace it?"))
            continue;
        return path;
    }
}

bool PhotoExport::beginSavePhoto() {
    if (state_.exporting)
        return false;
    state_.exporting = true;
    // Kept in a member so that renderAndWrite, which may run on a worker, need not read the
    // settings.
    keepInformation_ = keepsPhotoInformation();
    panes_.showHUD();
    panes_.disableMainButtons();
    return true;
}

TgExportOutcome PhotoExport::renderAndWrite(const std::string& path, const TgExportProgress& progress) {
    TgExportOutcome outcome;
    // An empty progress means go on; calling an empty std::function would throw bad_function_call.
    const auto goOn = [&](TgExportPhase phase, double done) { return !progress || progress(phase, done); };
    // The last chance to stop before the full-size render, which is given no progress callback.
    if (!goOn(TgExportPhase::Rendering, -1)) {
        outcome.cancelled = true;
        return outcome;
    }
    std::unique_ptr<sx::ImageRgbaBytes> render = renderer_.RenderHiResEffect();
    if (!render) {
        TgLogWarning("export: no full-size render (out of memory or no photograph)");
        outcome.message = kNotEnoughMemory;
        return outcome;
    }
    std::string why;
    try {
        outcome.written = TgWriteExportFile(
            *render, path, &why,
            [&](double done) {
                // A share of 0.4 is passed on as Encoding 0.4, while 1.0 becomes Writing with -1,
                // since the encoding is then finished and the share written is unknown.
                return done < 1.0 ? goOn(TgExportPhase::Encoding, done) : goOn(TgExportPhase::Writing, -1);
            },
            TgJpegEncoding{}, keepInformation_ ? &state_.doc.photoMetadata : nullptr);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    if (!outcome.written) {
        // A stop is kept apart from a failure and gets no message, so finishExport shows no error
        // for it.
        if (why == "cancelled") {
            outcome.cancelled = true;
        } else {
            TgLogWarning("export to " + path + " failed: " + why);
            outcome.message = TgPlainWriteProblem(why);
        }
    }
    return outcome;
}

// exporting stays true while showError runs, so a new export or photograph is refused until that
// call returns. The folder is stored just for a written file; a failed or cancelled export leaves
// the earlier one in place.
void PhotoExport::finishExport(const std::string& path, const TgExportOutcome& outcome) {
    panes_.killHUD();
    if (outcome.written) {
        state_.platform.setString(kLastDirectoryForSave, sx::PathDeletingLastComponent(path));
        state_.platform.synchronize();
    } else if (!outcome.cancelled) {
        state_.host.showError(kCannotSave, "The photograph was not saved as " +
                                               Quoted(sx::PathLastComponent(path)) + ". " + outcome.message);
    }
    state_.exporting = false;
    panes_.enableMainButtons();
    if (state_.redrawAfterExport) {
        // Cleared before the call, so a request made during redrawPreview is not wiped out
        // afterwards.
        state_.redrawAfterExport = false;
        renderer_.redrawPreview();
    }
}

bool PhotoExport::keepsPhotoInformation() {
    return state_.platform.stringForKey(kKeepPhotoInformation).value_or("1") != "0";
}

void PhotoExport::setKeepsPhotoInformation(bool keep) {
    state_.platform.setString(kKeepPhotoInformation, keep ? "1" : "0");
    state_.platform.synchronize();
}

// TgWriteExportFile gets a path and no format index, so the menu's choice reaches the export
// through the name returned here.
std::string PhotoExport::imageTypeChanged(int index, const std::string& currentPath) {
    return TgExportNameForFormat(currentPath, index);
}
