// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every effect controller: what the application knows of an
// effect. An effect owns its parameters and its background and border
// images, renders into the buffer it is handed (keeping no pointer to it),
// supplies its three parameter panels and keeps its presets. It talks back
// to the application only through its delegate, which it does not own and
// which may be absent: every request checks it and otherwise does nothing.
//
// Grouped by role: identity, render, records, panels (what an effect
// varies, virtual; the base versions do nothing or return nothing), preset
// files (one implementation for every effect, virtual only so the
// application's tests can stand in for them) and the requests to the
// application (plain calls to the delegate). All calls come from the main
// thread, except a full-resolution RenderEffect (see there).
#pragma once

#include "GenericEffectViewProtocol.h"
#include "PlatformServices.h"
#include "SxGeometry.h"

#include <optional>
#include <string>
#include <vector>

namespace sx {
class ImageRgbaBytes;
}
namespace sx {
struct Ellipse;
}

class GenericEffectController : public PlatformPanelOwner {
  public:
    // panelResource: the name of the effect's panel resource ("Tintaglow").
    explicit GenericEffectController(std::string panelResource);
    GenericEffectController(const GenericEffectController&) = delete;
    GenericEffectController& operator=(const GenericEffectController&) = delete;
    ~GenericEffectController() override;

    // --- Identity --------------------------------------------------------
    // Names the effect's preset folder; "Tintaglow", "Antique Photo".
    virtual std::string getEffectName() = 0;
    // Path of the picture on the effect's tile in the preset browser; empty
    // when there is none (the base has none).
    virtual std::string getPresetPreviewImage();

    // --- Render ----------------------------------------------------------
    // image is rendered in place and keeps its size; piece and
    // totalPieces: 1 of 1 for a whole picture, otherwise quadrant piece
    // (1..4) of a picture of origImageSize. Nothing needs preparing around
    // it. A full-resolution render (isHiRes) may run on a worker thread
    // while the main thread renders previews: it keeps nothing on the
    // effect and only reads its parameters, which nobody changes meanwhile.
    virtual void RenderEffect(sx::ImageRgbaBytes* image, sx::ImageRgbaBytes* origImage, float docScale,
                              const sx::Ellipse& ellipse, int piece, int totalPieces, bool isHiRes,
                              sx::Size origImageSize);
    // Drop whatever can be rebuilt; sent when another effect becomes current.
    virtual void DeleteCachedData();
    // A new photograph: its size and that of the preview copy.
    virtual void PhotoChanged(const sx::Point& photoSize, const sx::Point& previewSize);

    // --- Parameters as a preset record -----------------------------------
    // The current parameters as a preset record; the base gives "Base Data".
    virtual std::string getEffectPresetForSave();
    // Sets the parameters from a record's lines, or resets them when there
    // are none; then makes the effect current and asks for a deferred
    // re-render. The base ignores the lines.
    virtual void loadEffectPresetData(const std::vector<std::string>& lines);

    // --- Panels ----------------------------------------------------------
    // The three panes, refreshed from the parameters; null where the
    // platform has no panels (and always in the base).
    virtual PlatformPanel* loadEffectView();
    virtual PlatformPanel* loadEffectView2();
    virtual PlatformPanel* loadEffectView3();
    // The adjustment pane has just been opened on the current parameters:
    // its Cancel goes back to them. The base keeps nothing.
    virtual void panelOpened();
    // The main panel, created from the panel resource on first use; null
    // where the platform has no panels.
    PlatformPanel* view();
    const std::string& panelResource() const { return panelResource_; }

    // --- Preset files --------------------------------------------------
    // One implementation for every effect (PresetStorage.cpp).
    // A preset named P is the record F/P.pre and the thumbnail F/P.jpg, F
    // being getBaseFolder(). Names are checked with TgPresetNameProblem
    // (PresetNames.h): a refused name writes, reads and deletes nothing, and
    // the operation returns false with the refusal in *reason.
    //
    // Moves both files of the preset to the desktop's trash (it can be put
    // back from there). False with a reason when the name is refused, there
    // is no such preset, or the record cannot be moved; a file that cannot
    // be moved is left in place, never removed for good. True with a
    // non-empty *reason when only the thumbnail stayed behind.
    virtual bool deleteEffectPreset(const std::string& name, std::string* reason = nullptr);
    // Writes the current parameters to F/P.pre, replacing it atomically, then
    // the delegate's preview as the thumbnail. Without a delegate or a
    // preview the preset has no thumbnail (an older one of that name is
    // removed). False, with a reason, only when the record was not written;
    // true with a non-empty *reason when the thumbnail could not be written.
    virtual bool saveEffectPreset(const std::string& name, std::string* reason = nullptr);
    // Applies the record F/P.pre (loadEffectPresetData). When it does not
    // exist, cannot be read or is larger than kMaxRecordBytes (PresetNames.h)
    // the effect resets to its defaults and false comes back with the reason;
    // either way the effect becomes current and a re-render follows. A
    // refused name changes nothing.
    virtual bool loadEffectPreset(const std::string& name, std::string* reason = nullptr);
    // The lines of the named preset's record, read as loadEffectPreset reads
    // them, without applying them; nullopt with the reason when it cannot be
    // read.
    std::optional<std::vector<std::string>> readEffectPreset(const std::string& name, std::string* reason = nullptr);
    // Path of the preset's thumbnail picture, a regular file; empty when there
    // is none. Not decoded here: see TgDecodePresetThumbnail.
    virtual std::string loadThumbImage(const std::string& name);
    // The names of the presets in F, in the folder's order (not sorted):
    // regular files ending in ".pre" whose name is a valid preset name;
    // links and anything else are skipped. Empty when F cannot be read.
    virtual std::vector<std::string> listEffectPresets();
    // F = A/N/EffectPresets/E: the platform's user data folder, the bundle
    // name, the effect name. Computed afresh on every call.
    std::string getBaseFolder();
    // Makes sure the folders exist and copies in the shipped presets
    // (R/EffectPresets/E) that F lacks, when F is empty or the application
    // version differs from "PresetVersion"; then stores the version. Only
    // regular files are copied, and nothing already in F is replaced.
    virtual void duplicatePresets();

    // --- Requests to the application ---------------------------------------
    // Each only when a delegate is set; the delegate is not owned.
    void setDelegate(GenericEffectViewProtocol* delegate);
    GenericEffectViewProtocol* delegate() const;
    void handleCancel();    // cancelControls
    void handleOK();        // closeControls: re-render 0.125 s later
    void render();          // renderControls: re-render now
    void handleEdit(const std::string& what, const std::string& mergeKey); // settingsEdited
    void setActiveEffect(); // setActiveEffect of the delegate

  private:
    GenericEffectViewProtocol* delegate_ = nullptr;
    std::string panelResource_;
    PlatformPanel* view_ = nullptr; // kept by the platform
    bool viewLoaded_ = false;
};
