// SPDX-License-Identifier: GPL-3.0-or-later
// Photo export: the save panel first, then the full-resolution render and
// the write.
//
// The road: askForExportPath (main thread) runs the save panel until the
// user confirms a name the export can write or cancels; beginSavePhoto
// marks the export and locks the user out of the document; renderAndWrite
// renders, encodes and writes (on the main thread or on one worker: it only
// reads the document and the current effect, which nobody changes
// meanwhile); finishExport (main thread) tells the outcome and unlocks.
// savePhotoButton runs the whole road on the calling thread.
//
// Contract:
// - An export that cannot be written goes to the host's showError in plain
//   words with what to do; the technical reason goes to the log.
// - Nothing is written before the name is confirmed, and a cancelled or
//   failed export leaves no file behind and any existing file untouched.
// - The file carries the photograph's information (EXIF, XMP, IPTC, as read
//   when it was opened) unless the user turned "Keep Photo Information" off;
//   the setting is taken when the export begins.
#pragma once

#include "ControllerState.h"

#include <functional>
#include <optional>
#include <string>

class RenderDriver;
class PanesAndPresets;

// What an export is doing; told on the export's thread.
enum class TgExportPhase { Rendering, Encoding, Writing };

// Told the phase and its share done (0 to 1; -1 while unknown); answers
// whether to go on. Called on the export's thread.
using TgExportProgress = std::function<bool(TgExportPhase phase, double done)>;

struct TgExportOutcome {
    bool written = false;
    bool cancelled = false;
    // For the user: what happened and what to do. Empty when written or cancelled.
    std::string message;
};

class PhotoExport {
  public:
    PhotoExport(ControllerState& state, RenderDriver& renderer, PanesAndPresets& panes);
    PhotoExport(const PhotoExport&) = delete;
    PhotoExport& operator=(const PhotoExport&) = delete;

    // The Save button on one thread: the whole road.
    void savePhotoButton();

    // The save panel, starting in the last folder saved to (else the
    // photograph's), until the user confirms a name: one the export cannot
    // write is explained and the panel comes back; saving over the opened
    // photograph needs a Yes, and a No brings the panel back with that name.
    // Nothing when cancelled, or when there is no photograph (told).
    std::optional<std::string> askForExportPath();
    // Marks the export, shows the heads-up display and disables the main
    // buttons; false when an export is already running.
    bool beginSavePhoto();
    // Renders the photograph at full size and writes it to path, telling
    // progress (which may stop it) along the way. Any thread; see above.
    TgExportOutcome renderAndWrite(const std::string& path, const TgExportProgress& progress = {});
    // Tells a failure, remembers the folder of a written file, hides the
    // heads-up display, enables the main buttons and runs a preview render
    // that fell due meanwhile.
    void finishExport(const std::string& path, const TgExportOutcome& outcome);

    bool exportInProgress() const { return state_.exporting; }
    // The setting "KeepPhotoInformation": whether exports carry the
    // photograph's information. On unless turned off; stored at once.
    bool keepsPhotoInformation();
    void setKeepsPhotoInformation(bool keep);
    // The format menu moved to index while the panel names currentPath: the
    // name field's new text.
    std::string imageTypeChanged(int index, const std::string& currentPath);

  private:
    ControllerState& state_;
    RenderDriver& renderer_;
    PanesAndPresets& panes_;
    bool keepInformation_ = true; // the setting as the export began
};

// A writer's reason (strerror text, an encoder's message) as a sentence for
// the user saying what happened and what to do.
std::string TgPlainWriteProblem(const std::string& reason);
