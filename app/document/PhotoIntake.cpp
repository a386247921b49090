// SPDX-License-Identifier: GPL-3.0-or-later
// Photo intake: the three roads into loadImage, and the open panel's folder.
#include "PhotoIntake.h"

#include "Log.h"
#include "PanesAndPresets.h"
#include "RenderDriver.h"
#include "SxFiles.h"
#include "SxImageDecode.h"

#include <new>

PhotoIntake::PhotoIntake(ControllerState& state, RenderDriver& renderer, PanesAndPresets& panes)
    : state_(state), renderer_(renderer), panes_(panes) {}

bool PhotoIntake::loadImage(const std::string& path, std::string* reason) {
    // Decode before touching the document: a file that cannot be opened must
    // not cost the user the photograph they were working on.
    std::string why;
    if (state_.exporting) {
        why = "a photograph is being saved; open it again when saving is done";
    } else {
        std::unique_ptr<sx::ImageRgbaBytes> photo;
        sx::DecodeInfo info;
        try {
            photo.reset(sx::DecodeImageFile(path, &info));
        } catch (const std::bad_alloc&) {
            why = "not enough memory";
        }
        if (photo && photo->width > 0 && photo->height > 0) {
            state_.doc.imagePath = path;
            state_.host.setFileNameLabel(sx::PathLastComponent(path));
            state_.doc.origPhoto = std::move(photo);
            state_.doc.scaledCropPhoto.reset(); // not renderable until prepared again
            panes_.enableMainButtons();
            // Later, so the label and buttons are redrawn before the heavy step.
            state_.defer(0.125, [this] { renderer_.finishPickingImage(); });
            return true;
        }
        if (why.empty())
            why = info.reason.empty() ? "the file is not an image" : info.reason;
    }
    state_.host.showError("Cannot Open Photograph", "The photograph \u201C" + sx::PathLastComponent(path) +
                                                        "\u201D could not be opened: " + why + ".");
    if (reason)
        *reason = why;
    return false;
}

void PhotoIntake::handleDragDropFiles(const std::vector<std::string>& files) {
    if (files.empty())
        return;
    TgLogDebug(files.front());
    loadImage(files.front());
}

bool PhotoIntake::applicationOpenFile(const std::string& path) {
    TgLogDebug(path);
    return loadImage(path);
}

std::string PhotoIntake::openPanelDirectory() {
    if (const std::optional<std::string> folder = state_.platform.stringForKey("LastDirectory"))
        return *folder;
    return state_.platform.homeFolder();
}

void PhotoIntake::rememberOpenPanelDirectory(const std::string& folder) {
    state_.platform.setString("LastDirectory", folder);
    state_.platform.synchronize();
}
