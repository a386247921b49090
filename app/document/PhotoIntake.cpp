// SPDX-License-Identifier: GPL-3.0-or-later
// Photo intake: the three roads into loadImage, and the open panel's folder.
#include "PhotoIntake.h"

#include "EditHistory.h"
#include "Log.h"
#include "PanesAndPresets.h"
#include "RenderDriver.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxMetadata.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {
// TgPlainOpenProblem recognises this text by the words "being saved"; reworded without them, it
// would get a different sentence.
const char kBusyExporting[] = "a photograph is being saved; open it again when saving is done";

bool Mentions(const std::string& reason, const char* text) {
    return reason.find(text) != std::string::npos;
}
} // namespace

// The tests are case-sensitive searches and the first match wins. "not enough memory", which
// loadImage passes on after bad_alloc, contains "memory" and gives the second sentence.
std::string TgPlainOpenProblem(const std::string& reason) {
    if (Mentions(reason, "being saved"))
        return "A photograph is being saved. Open this one when saving is done.";
    if (Mentions(reason, "memory"))
        return "There is not enough memory to open it. Close other programs and try again, or open a "
               "smaller photograph.";
    if (Mentions(reason, "megapixel limit"))
        return "It is larger than Tintaglow can work on. Open a smaller copy of the photograph.";
    if (Mentions(reason, std::strerror(ENOENT)) || Mentions(reason, std::strerror(ENOTDIR)))
        return "The file is no longer there. Choose the photograph again.";
    if (Mentions(reason, std::strerror(EACCES)) || Mentions(reason, std::strerror(EPERM)))
        return "You may not read this file. Check its permissions, or open a copy of it.";
    // "is a folder" and "is not a regular file (a FIFO)": the file reader's
    // refusals of anything but a regular file.
    if (Mentions(reason, "not a supported image format") || Mentions(reason, "not an image") ||
        Mentions(reason, std::strerror(EISDIR)) || Mentions(reason, "is a folder") ||
        Mentions(reason, "not a regular file"))
        return "It is not a picture Tintaglow can open. Open a JPEG, PNG, TIFF, PSD, HEIC, WebP, GIF or BMP "
               "photograph.";
    // Also the answer for a reason that no test above knows, so a new decoder message ends up here
    // until it gets its own test.
    return "The file is damaged or incomplete. Open another copy of the photograph.";
}

PhotoIntake::PhotoIntake(ControllerState& state, RenderDriver& renderer, PanesAndPresets& panes,
                         EditHistory& history)
    : state_(state), renderer_(renderer), panes_(panes), history_(history) {}

bool PhotoIntake::loadImage(const std::string& path, std::string* reason) {
    // Decode before touching the document: a file that cannot be opened must
    // not cost the user the photograph they were working on.
    if (state_.exporting)
        return refuse(path, kBusyExporting, reason);
    std::unique_ptr<sx::ImageRgbaBytes> photo;
    sx::DecodeInfo info;
    sx::PhotoMetadata metadata;
    try {
        // reset takes ownership of the raw pointer the decoder returns. info and metadata are
        // locals, so a failed decode leaves nothing of itself in the document.
        photo.reset(sx::DecodeImageFile(path, &info, &metadata));
    } catch (const std::bad_alloc&) {
        return refuse(path, "not enough memory", reason);
    }
    // The decoder's own reason goes first. The stand-by text contains "not an image", which
    // TgPlainOpenProblem turns into the sentence listing the picture types.
    if (!photo || photo->width <= 0 || photo->height <= 0)
        return refuse(path, info.reason.empty() ? "the file is not an image" : info.reason, reason);
    return adoptImage(std::move(photo), path, reason, std::move(metadata));
}

// Callers may come here without loadImage, so the export and size checks are made again. Both
// refusals stand before the first assignment, which is what keeps the old photograph whole when
// the new one is turned down.
bool PhotoIntake::adoptImage(std::unique_ptr<sx::ImageRgbaBytes> photo, const std::string& path,
                             std::string* reason, sx::PhotoMetadata metadata) {
    if (state_.exporting)
        return refuse(path, kBusyExporting, reason);
    if (!photo || photo->width <= 0 || photo->height <= 0)
        return refuse(path, "the file is not an image", reason);
    state_.doc.imagePath = path;
    state_.host.setFileNameLabel(sx::PathLastComponent(path));
    state_.doc.origPhoto = std::move(photo);
    state_.doc.photoMetadata = std::move(metadata);
    // The old preview picture belongs to the previous photograph. While this is null,
    // askForExportPath refuses to save, so the new name cannot be paired with the old picture.
    state_.doc.scaledCropPhoto.reset(); // not renderable until prepared again
    history_.startOver();
    state_.host.photoOpened(path);
    panes_.enableMainButtons();
    // Later, so the label and buttons are redrawn before the heavy step.
    state_.defer(0.125, [this] { renderer_.finishPickingImage(); });
    // True means the photograph was taken in, not that it is prepared: finishPickingImage has yet
    // to run. The deferred call holds this, so the object must still exist when the delay ends.
    return true;
}

// The log and the caller get the raw reason, the user the plain sentence. The result is false in
// every case, so callers can return the call itself. reason may be null.
bool PhotoIntake::refuse(const std::string& path, const std::string& why, std::string* reason) {
    TgLogWarning("cannot open " + path + ": " + why);
    state_.host.showError("Cannot Open Photograph", "The photograph \u201C" + sx::PathLastComponent(path) +
                                                        "\u201D could not be opened. " +
                                                        TgPlainOpenProblem(why));
    if (reason)
        *reason = why;
    return false;
}

void PhotoIntake::handleDragDropFiles(const std::vector<std::string>& files) {
    if (files.empty())
        return;
    TgLogDebug(files.front());
    // The result can be dropped because refuse has already told the user of a failure.
    loadImage(files.front());
}

bool PhotoIntake::applicationOpenFile(const std::string& path) {
    TgLogDebug(path);
    return loadImage(path);
}

// Uses a key of its own, apart from the "LastDirectoryForSave" of the exports, so saving elsewhere
// does not move the open panel.
std::string PhotoIntake::openPanelDirectory() {
    if (const std::optional<std::string> folder = state_.platform.stringForKey("LastDirectory"))
        return *folder;
    return state_.platform.homeFolder();
}

void PhotoIntake::rememberOpenPanelDirectory(const std::string& folder) {
    state_.platform.setString("LastDirectory", folder);
    state_.platform.synchronize();
}
