// Photo export: the full-resolution render, the save panel and the write.
#include "ExportFormats.h"
#include "ExportWriter.h"
#include "SxFiles.h"
#include "ApplicationController.h"

#include <filesystem>
#include <new>

namespace {
// An export runs as a chain on the controller: the button shows the HUD and disables the main
// buttons, savePhotoStart claims the export and renders, and adoptHiResForSave stores the result
// and queues savePhotoEnd, which asks for a path and writes. The flag exporting_ is held from
// beginSavePhoto to endExport, so a second export cannot start in between. Past the claim, each
// way out of savePhotoEnd has to go through endExport, or the buttons stay disabled.
const char kLastDirectoryForSave[] = "LastDirectoryForSave";
const char kCannotSave[] = "Cannot Save Photograph";

// Compares the files themselves, not the spelling of the paths, so a link to the opened photograph
// counts as the same file. A failed comparison, as when a file is missing, counts as different.
bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string Quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}
} // namespace

void ApplicationController::savePhotoButton() {
    if (exporting_)
        return;
    showHUD();
    disableMainButtons();
    savePhotoStart();
}

void ApplicationController::savePhotoStart() {
    // The claim comes before the render, so a refused start costs nothing.
    if (!beginSavePhoto())
        return;
    adoptHiResForSave(RenderHiResEffect());
}

bool ApplicationController::beginSavePhoto() {
    if (exporting_)
        return false;
    exporting_ = true;
    return true;
}

void ApplicationController::adoptHiResForSave(std::unique_ptr<SxImageRgbaBytes> render) {
    doc_.hiResForSave = std::move(render);
    // The queued step may run after the controller is gone; the weak pointer lets it find that out
    // before it uses this.
    std::weak_ptr<int> alive = alive_;
    platform_.performOnMainThread([this, alive] {
        if (alive.lock())
            savePhotoEnd();
    });
}

void ApplicationController::savePhotoEnd() {
    killHUD();
    if (!doc_.hiResForSave) {
        // A null render has two causes, told apart by the preview copy: if that exists there was a
        // photograph to render, so memory ran out.
        host_.showError(kCannotSave, doc_.scaledCropPhoto
                                         ? "There is not enough memory to render the photograph at full size."
                                         : "There is no photograph to save yet.");
        endExport();
        return;
    }

    const std::optional<std::string> stored = platform_.stringForKey(kLastDirectoryForSave);
    const std::string startFolder = stored ? *stored : SxPathDeletingLastComponent(doc_.imagePath);
    const std::optional<std::string> path = host_.runSavePanel(
        startFolder, SxPathLastComponent(doc_.imagePath), TgExportFormatIndexForPath(doc_.imagePath));

    // The source photograph is replaced only on an explicit yes.
    const bool confirmed =
        path && (!IsSameFile(*path, doc_.imagePath) ||
                 host_.askYesNo("Replace the Original Photograph?",
                                Quoted(SxPathLastComponent(*path)) +
                                    " is the photograph you opened. Saving under this name replaces the "
                                    "original with the effect. Replace it?"));
    if (confirmed) {
        // Stored before the write, so the next panel opens in the chosen folder even if this write
        // fails; a cancelled panel or a refused replacement leaves the setting alone.
        platform_.setString(kLastDirectoryForSave, SxPathDeletingLastComponent(*path));
        platform_.synchronize();
        std::string why;
        bool written = false;
        // Running out of memory is turned into an ordinary failure here, so the user gets a
        // message and endExport still runs.
        try {
            written = TgWriteExportFile(*doc_.hiResForSave, *path, &why);
        } catch (const std::bad_alloc&) {
            why = "not enough memory";
        }
        if (!written)
            host_.showError(kCannotSave, "The photograph could not be saved as " +
                                             Quoted(SxPathLastComponent(*path)) + ": " + why + ".");
    }
    endExport();
}

void ApplicationController::endExport() {
    doc_.hiResForSave.reset();
    // Cleared before redrawPreview, since preview renders are put off while an export is on.
    exporting_ = false;
    enableMainButtons();
    if (redrawAfterExport_) {
        // Reset before the redraw, so one postponed request leads to one redraw.
        redrawAfterExport_ = false;
        redrawPreview();
    }
}

std::string ApplicationController::imageTypeChanged(int index, const std::string& currentPath) {
    return TgExportNameForFormat(currentPath, index);
}
