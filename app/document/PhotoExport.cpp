// SPDX-License-Identifier: GPL-3.0-or-later
// Photo export: the full-resolution render, the save panel and the write.
#include "PhotoExport.h"

#include "ExportFormats.h"
#include "ExportWriter.h"
#include "PanesAndPresets.h"
#include "RenderDriver.h"
#include "SxFiles.h"

#include <filesystem>
#include <new>

namespace {
const char kLastDirectoryForSave[] = "LastDirectoryForSave";
const char kCannotSave[] = "Cannot Save Photograph";

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string Quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}
} // namespace

PhotoExport::PhotoExport(ControllerState& state, RenderDriver& renderer, PanesAndPresets& panes)
    : state_(state), renderer_(renderer), panes_(panes) {}

void PhotoExport::savePhotoButton() {
    if (state_.exporting)
        return;
    panes_.showHUD();
    panes_.disableMainButtons();
    savePhotoStart();
}

void PhotoExport::savePhotoStart() {
    if (!beginSavePhoto())
        return;
    adoptHiResForSave(renderer_.RenderHiResEffect());
}

bool PhotoExport::beginSavePhoto() {
    if (state_.exporting)
        return false;
    state_.exporting = true;
    return true;
}

void PhotoExport::adoptHiResForSave(std::unique_ptr<sx::ImageRgbaBytes> render) {
    state_.doc.hiResForSave = std::move(render);
    state_.onMainThread([this] { savePhotoEnd(); });
}

void PhotoExport::savePhotoEnd() {
    panes_.killHUD();
    if (!state_.doc.hiResForSave) {
        state_.host.showError(kCannotSave,
                              state_.doc.scaledCropPhoto
                                  ? "There is not enough memory to render the photograph at full size."
                                  : "There is no photograph to save yet.");
        endExport();
        return;
    }

    const std::optional<std::string> stored = state_.platform.stringForKey(kLastDirectoryForSave);
    const std::string startFolder = stored ? *stored : sx::PathDeletingLastComponent(state_.doc.imagePath);
    const std::optional<std::string> path =
        state_.host.runSavePanel(startFolder, sx::PathLastComponent(state_.doc.imagePath),
                                 TgExportFormatIndexForPath(state_.doc.imagePath));

    // The source photograph is replaced only on an explicit yes.
    const bool confirmed =
        path &&
        (!IsSameFile(*path, state_.doc.imagePath) ||
         state_.host.askYesNo("Replace the Original Photograph?",
                              Quoted(sx::PathLastComponent(*path)) +
                                  " is the photograph you opened. Saving under this name replaces the "
                                  "original with the effect. Replace it?"));
    if (confirmed) {
        state_.platform.setString(kLastDirectoryForSave, sx::PathDeletingLastComponent(*path));
        state_.platform.synchronize();
        std::string why;
        bool written = false;
        try {
            written = TgWriteExportFile(*state_.doc.hiResForSave, *path, &why);
        } catch (const std::bad_alloc&) {
            why = "not enough memory";
        }
        if (!written)
            state_.host.showError(kCannotSave, "The photograph could not be saved as " +
                                                   Quoted(sx::PathLastComponent(*path)) + ": " + why + ".");
    }
    endExport();
}

void PhotoExport::endExport() {
    state_.doc.hiResForSave.reset();
    state_.exporting = false;
    panes_.enableMainButtons();
    if (state_.redrawAfterExport) {
        state_.redrawAfterExport = false;
        renderer_.redrawPreview();
    }
}

std::string PhotoExport::imageTypeChanged(int index, const std::string& currentPath) {
    return TgExportNameForFormat(currentPath, index);
}
