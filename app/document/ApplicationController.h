// SPDX-License-Identifier: GPL-3.0-or-later
// The application controller without any window. It owns the document
// (TgDocument.h) and the four parts that drive it, each with one concern:
// - RenderDriver: photographs are prepared into a preview copy, rendered
//   with the current effect, and rendered at full resolution for an export;
//   it is the effects' delegate.
// - PhotoIntake: photographs come in through loadImage and are prepared
//   0.125 s later, then rendered 0.075 s after that.
// - PhotoExport: an export renders the photograph at full resolution and
//   writes it where the user says.
// - PanesAndPresets: the main buttons, the floating window's panes, the
//   save-preset sheet, the random preset, the preset browser's requests (its
//   PresetListProtocol) and the web buttons.
// - EditHistory: every change of the look is a step to undo and redo.
// The parts share one ControllerState. Windows are reached only through
// ApplicationHost, timing and settings only through PlatformServices.
//
// Contract:
// - Every operation runs on the main thread, except
//   PhotoExport::renderAndWrite (with RenderDriver::RenderHiResEffect), which
//   may run on one worker thread between PhotoExport's beginSavePhoto and
//   finishExport while the
//   front end keeps the user from changing the document (main buttons and
//   effect panels disabled).
// - While an export is in progress, intake is refused, preset choices are
//   ignored, and preview renders and preparations that fall due wait until
//   the export ends.
// - Deferred steps do nothing once the controller is gone.
// - Failures the user must know of (a photograph that cannot be opened, an
//   export that cannot be written, a refused preset name) go to the host's
//   showError; the document is left as it was. Nothing throws.
#pragma once

#include "ControllerState.h"
#include "EditHistory.h"
#include "PanesAndPresets.h"
#include "PhotoExport.h"
#include "PhotoIntake.h"
#include "RenderDriver.h"

#include <memory>
#include <vector>

class ApplicationController {
  public:
    using EffectList = std::vector<std::unique_ptr<GenericEffectController>>;

    // Creates the Tintaglow and Antique effects, in that order, makes the
    // render driver their delegate and has each install its shipped presets.
    ApplicationController(ApplicationHost& host, PlatformServices& platform);
    // The same with the given effects.
    ApplicationController(ApplicationHost& host, PlatformServices& platform, EffectList effects);
    ~ApplicationController();
    ApplicationController(const ApplicationController&) = delete;
    ApplicationController& operator=(const ApplicationController&) = delete;

    const TgDocument& document() const { return state_.doc; }
    RenderDriver& renderer() { return renderer_; }
    PhotoIntake& intake() { return intake_; }
    PhotoExport& exporter() { return exporter_; }
    PanesAndPresets& panes() { return panes_; }
    EditHistory& history() { return history_; }

    // Start-up: the current effect's panels are installed, the colour panel
    // reports only finished choices, and 0.125 s later the preset browser
    // pane comes up.
    void applicationDidFinishLaunching();

  private:
    // Declared in dependency order: each part is built after those it uses.
    ControllerState state_;
    EditHistory history_;
    PanesAndPresets panes_;
    RenderDriver renderer_;
    PhotoIntake intake_;
    PhotoExport exporter_;
};
