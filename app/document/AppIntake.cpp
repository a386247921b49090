// Photo intake: the three roads into loadImage, and the open panel's folder.
#include "Log.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "ApplicationController.h"

#include <new>

bool ApplicationController::loadImage(const std::string& path, std::string* reason) {
    // Decode before touching the document: a file that cannot be opened must
    // not cost the user the photograph they were working on.
    std::string why;
    if (exporting_) {
        why = "a photograph is being saved; open it again when saving is done";
    } else {
        std::unique_ptr<SxImageRgbaBytes> photo;
        SxDecodeInfo info;
        try {
            photo.reset(SxDecodeImageFile(path, &info));
        } catch (const std::bad_alloc&) {
            why = "not enough memory";
        }
        if (photo && photo->width > 0 && photo->height > 0) {
            doc_.imagePath = path;
            host_.setFileNameLabel(SxPathLastComponent(path));
            doc_.origPhoto = std::move(photo);
            doc_.scaledCropPhoto.reset(); // not renderable until prepared again
            enableMainButtons();
            // Later, so the label and buttons are redrawn before the heavy step.
            defer(0.125, &ApplicationController::finishPickingImage);
            return true;
        }
        if (why.empty())
            why = info.reason.empty() ? "the file is not an image" : info.reason;
    }
    host_.showError("Cannot Open Photograph", "The photograph \u201C" + SxPathLastComponent(path) +
                                                  "\u201D could not be opened: " + why + ".");
    if (reason)
        *reason = why;
    return false;
}

void ApplicationController::handleDragDropFiles(const std::vector<std::string>& files) {
    if (files.empty())
        return;
    TgLogDebug(files.front());
    loadImage(files.front());
}

bool ApplicationController::applicationOpenFile(const std::string& path) {
    TgLogDebug(path);
    return loadImage(path);
}

std::string ApplicationController::openPanelDirectory() {
    if (const std::optional<std::string> folder = platform_.stringForKey("LastDirectory"))
        return *folder;
    return platform_.homeFolder();
}

void ApplicationController::rememberOpenPanelDirectory(const std::string& folder) {
    platform_.setString("LastDirectory", folder);
    platform_.synchronize();
}
