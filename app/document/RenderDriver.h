// SPDX-License-Identifier: GPL-3.0-or-later
// The document's render driver: a loaded photograph is prepared into its
// preview copy, the preview is rendered with the current effect and shown,
// and the export asks it for the full-resolution render. It is what the
// effects ask of the application (their delegate): the preview, becoming
// current, and re-rendering after a parameter change.
//
// Contract:
// - Main thread only, except RenderHiResEffect, which may run on one worker
//   thread between PhotoExport's beginSavePhoto and finishExport while the
//   front end keeps the user from changing the document.
// - While an export is in progress, preview renders and preparations that
//   fall due wait until the export ends.
#pragma once

#include "ControllerState.h"
#include "GenericEffectViewProtocol.h"
#include "RegionRender.h"

#include <memory>

class EditHistory;
class PanesAndPresets;

// The docScale of a render of a width x height picture: its longer side
// over the size the effects' look is set for.
float TgDocScaleFor(int width, int height);

class RenderDriver : public GenericEffectViewProtocol {
  public:
    RenderDriver(ControllerState& state, PanesAndPresets& panes, EditHistory& history);
    RenderDriver(const RenderDriver&) = delete;
    RenderDriver& operator=(const RenderDriver&) = delete;

    // Builds the preview copy of whatever photograph is loaded, tells every
    // effect and the host (setOriginalImage), and renders 0.075 s later.
    void finishPickingImage();
    // Renders the preview with the current effect and shows it; nothing
    // without a prepared photograph.
    void RenderEffect();
    // The current effect's render of the whole photograph; the caller owns
    // it. Null without a prepared photograph. The shown preview is untouched.
    std::unique_ptr<sx::ImageRgbaBytes> RenderHiResEffect();
    // The same render made in the photograph's own buffer, which leaves the
    // document without a photograph (nothing full-size is rendered until
    // the next one is loaded): for a caller that renders each photograph
    // once, such as the command line, it saves a full-size copy.
    std::unique_ptr<sx::ImageRgbaBytes> RenderHiResEffectConsumingPhoto();
    void redrawPreview();
    // What a render of `region` of the full-resolution picture needs, owned
    // (RegionRender.h): the current effect's look at the export's scale,
    // or with `original` the unprocessed photograph's pixels. Null without
    // a prepared photograph or for a region outside it.
    std::unique_ptr<RegionJob> regionJob(RegionRect region, bool original, uint64_t serial);
    // The Original button: while held, the view shows the unprocessed
    // preview copy; on release, the render that was shown before.
    void showOriginal();
    void hideOriginal();
    // The effect renders use; null when the index is outside the list.
    GenericEffectController* currentEffectController() const { return state_.currentEffect(); }

    // --- What the effects ask of the application ------------------------
    sx::ImageRgbaBytes* getPreviewImage() override;
    // Frees the other effects' cached data, makes this one current and puts
    // its panels into the panes.
    void setActiveEffect(GenericEffectController* effect) override;
    void cancelControls(GenericEffectController* effect) override;
    // A panel closed: the preview is redrawn 0.125 s later.
    void closeControls(GenericEffectController* effect) override;
    // A parameter changed: the preview is redrawn now.
    void renderControls(GenericEffectController* effect) override;
    // Goes to the look's history.
    void settingsEdited(GenericEffectController* effect, const std::string& what,
                        const std::string& mergeKey) override;

  private:
    std::unique_ptr<sx::ImageRgbaBytes> renderHiRes(bool consumePhoto);

    ControllerState& state_;
    PanesAndPresets& panes_;
    EditHistory& history_;
    RegionJobMaker regionJobs_;
    TgDisplayImage original_; // the unprocessed preview copy, as shown while the Original button is held
};
