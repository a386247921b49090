// SPDX-License-Identifier: GPL-3.0-or-later
// Photo export: the full-resolution render, the save panel and the write.
//
// Contract:
// - Main thread only; a front end that renders off the main thread calls
//   beginSavePhoto, runs RenderDriver::RenderHiResEffect on one worker, and
//   hands the result to adoptHiResForSave, keeping the user from changing
//   the document meanwhile (main buttons and effect panels disabled).
// - An export that cannot be written goes to the host's showError.
#pragma once

#include "ControllerState.h"

#include <memory>
#include <string>

class RenderDriver;
class PanesAndPresets;

class PhotoExport {
  public:
    PhotoExport(ControllerState& state, RenderDriver& renderer, PanesAndPresets& panes);
    PhotoExport(const PhotoExport&) = delete;
    PhotoExport& operator=(const PhotoExport&) = delete;

    // The Save button: heads-up display, main buttons off, savePhotoStart.
    void savePhotoButton();
    // Renders at full resolution and queues savePhotoEnd.
    void savePhotoStart();
    // The two halves of savePhotoStart for a front end that renders off the
    // main thread: beginSavePhoto marks the export (false when one is already
    // running), RenderHiResEffect runs on the worker, and adoptHiResForSave
    // takes its result (null if it failed) and queues savePhotoEnd.
    bool beginSavePhoto();
    void adoptHiResForSave(std::unique_ptr<sx::ImageRgbaBytes> render);
    // Hides the heads-up display, runs the save panel, writes the file
    // (asking first before replacing the photograph itself), frees the render
    // and enables the main buttons.
    void savePhotoEnd();
    bool exportInProgress() const { return state_.exporting; }
    // The format menu moved to index while the panel names currentPath: the
    // name field's new text.
    std::string imageTypeChanged(int index, const std::string& currentPath);

  private:
    // Frees the render, enables the main buttons and runs a preview render
    // that fell due meanwhile.
    void endExport();

    ControllerState& state_;
    RenderDriver& renderer_;
    PanesAndPresets& panes_;
};
