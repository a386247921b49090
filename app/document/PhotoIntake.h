// SPDX-License-Identifier: GPL-3.0-or-later
// Photo intake: the roads by which a photograph comes in (the open panel,
// a drop on the document view, a file handed over by the system) and the
// open panel's folder. Main thread only. While an export is in progress,
// intake is refused. A photograph that cannot be opened goes to the host's
// showError and the document is left as it was.
#pragma once

#include "ControllerState.h"

#include "SxImage.h"
#include "SxMetadata.h"

#include <memory>
#include <string>
#include <vector>

class EditHistory;
class RenderDriver;
class PanesAndPresets;

class PhotoIntake {
  public:
    PhotoIntake(ControllerState& state, RenderDriver& renderer, PanesAndPresets& panes, EditHistory& history);
    PhotoIntake(const PhotoIntake&) = delete;
    PhotoIntake& operator=(const PhotoIntake&) = delete;

    // Decodes the file; on success it replaces the photograph, shows its name,
    // starts the look's history afresh, tells the host (photoOpened), enables
    // the main buttons and prepares it 0.125 s later. On failure the
    // document is kept, the user is told, and false comes back with the
    // decoder's reason.
    bool loadImage(const std::string& path, std::string* reason = nullptr);
    // A photograph decoded by the caller (read from a pipe, or reduced
    // first), taken in as loadImage takes a decoded file; path names it.
    // Refused (false with a reason, the user told) while an export runs or
    // when it has no pixels.
    bool adoptImage(std::unique_ptr<sx::ImageRgbaBytes> photo, const std::string& path,
                    std::string* reason = nullptr, sx::PhotoMetadata metadata = {});
    // A drop on the document view: the first path is loaded; none is ignored.
    void handleDragDropFiles(const std::vector<std::string>& files);
    // A file handed over by the system; whether it was opened.
    bool applicationOpenFile(const std::string& path);
    // The open panel's folder: the last one confirmed, else the home folder;
    // and remembering a confirmed one.
    std::string openPanelDirectory();
    void rememberOpenPanelDirectory(const std::string& folder);

  private:
    bool refuse(const std::string& path, const std::string& why, std::string* reason);

    ControllerState& state_;
    RenderDriver& renderer_;
    PanesAndPresets& panes_;
    EditHistory& history_;
};

// A decoder's or the file system's reason a photograph did not open, as
// plain words for the user saying what to do; the reason itself goes to the
// log.
std::string TgPlainOpenProblem(const std::string& reason);
