// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the application controller needs from a window system, and
// nothing more. The desktop implements it with its windows; the command line
// and the tests use HeadlessApplicationHost, which records what it was asked.
//
// All calls come from the main thread. The host never calls back into the
// controller from inside one of these calls, except where a call runs a
// modal panel (runSavePanel, askYesNo), during which the platform's event
// loop may run.
#pragma once

#include "DisplayImage.h"

#include <optional>
#include <string>

class PlatformPanel;

// The four panes of the floating window.
enum class TgPane {
    EffectControls, // the current effect's adjustment panel
    Overlays,       // its background-texture panel
    Borders,        // its border panel
    Presets,        // the preset browser
};

class ApplicationHost {
  public:
    virtual ~ApplicationHost() = default;

    // The document view: replace (and redraw at once) / read the shown image.
    virtual void setImage(TgDisplayImage image) = 0;
    virtual TgDisplayImage image() const = 0;
    // The unprocessed preview copy of a photograph just prepared, for a view
    // that shows it beside the render; the first render of that photograph
    // follows.
    virtual void setOriginalImage(TgDisplayImage original) = 0;

    // A photograph was opened from this file (an absolute path when it was
    // given one).
    virtual void photoOpened(const std::string& path) = 0;
    // What undo and redo would do has changed (the Edit menu's names).
    virtual void historyChanged() = 0;

    // The file-name label of the main window.
    virtual void setFileNameLabel(const std::string& name) = 0;
    // The eight main buttons, all at once (Get Photo, Style, Adjust, Borders,
    // Overlays, Save, Original, Randomize).
    virtual void setMainButtonsEnabled(bool enabled) = 0;

    // Make this pane the visible one; bring the floating window to the front
    // only when it is not visible yet.
    virtual void showPane(TgPane pane) = 0;
    // Whether this pane is the one on screen now.
    virtual bool paneShown(TgPane pane) const = 0;
    // Put the current effect's panels into their panes (any may be null);
    // the visible pane stays as it is.
    virtual void installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays,
                                     PlatformPanel* borders) = 0;

    // The heads-up display covering an export: show it with its progress
    // animation running / stop and hide it.
    virtual void showHUD() = 0;
    virtual void killHUD() = 0;

    // The save-preset sheet, shown with an empty name field, and taken down.
    virtual void showSavePresetSheet() = 0;
    virtual void closeSavePresetSheet() = 0;
    // The preset browser lists presets afresh.
    virtual void rebuildPresetBrowser() = 0;
    // A new photograph is ready for previews: the browser's presets shown on
    // the photo are made again.
    virtual void previewPhotoChanged() {}

    // Runs the export's save panel modally, starting in startFolder with
    // suggestedName in the name field and the format menu at formatIndex (0
    // JPEG, 1 TIFF, 2 PNG; its changes go to the controller's
    // imageTypeChanged). Offers the types png, jpg, tiff, tif. Returns the
    // full path the user confirmed, or nothing when cancelled.
    virtual std::optional<std::string> runSavePanel(const std::string& startFolder,
                                                    const std::string& suggestedName, int formatIndex) = 0;

    // A yes/no question; true only for an explicit yes.
    virtual bool askYesNo(const std::string& title, const std::string& message) = 0;
    // Tells the user something failed.
    virtual void showError(const std::string& title, const std::string& message) = 0;
};
