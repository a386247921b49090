// SPDX-License-Identifier: GPL-3.0-or-later
// What Tintaglow and Antique share: the controller that owns an effect's
// current settings (AgedPhotoSettings, a plain value), the background and
// border images their names call for, and the panels. Everything that
// handles parameters by kind - defaults, records, panel bindings - is driven
// by the parameter table (AgedPhotoParameters.h); each effect adds only its
// name and the way its render recolours the paper.
//
// An image is set only from its name; a name may be set while its image is
// null (missing or undecodable file): the render then goes without.
#pragma once

#include "AgedPhotoParameters.h"
#include "AgedPhotoSettings.h"
#include "GenericEffectController.h"
#include "GenericImageListProtocol.h"
#include "SxAgedPhoto.h"
#include "SxAgedPhotoContext.h"
#include "SxImage.h"
#include "SxTexture.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AgedPhotoEffect : public GenericEffectController, public GenericImageListProtocol {
  public:
    // The current parameters. Changing a name here does not load its image:
    // applySettings does.
    AgedPhotoSettings settings;
    sx::Texture backgroundImage;
    sx::Texture borderImage;
    // The border's portrait form (name.portrait.png beside name.png), used
    // for a picture taller than wide; null when the border has none.
    sx::Texture borderPortraitImage;

    EffectKind kind() const { return kind_; }

    // Takes every field and loads the images the names call for, as a
    // preset does (findImagesAgain); no render, no panel refresh.
    void applySettings(const AgedPhotoSettings& newSettings);

    // Every parameter back to its default and the default background loaded;
    // neither refreshes the panels nor asks for a render.
    void resetData();

    // Takes every field, loads the images only when their names changed, and
    // shows the settings in the panes (which report nothing); no render. What
    // the look's history applies on undo and redo.
    void restoreSettings(const AgedPhotoSettings& newSettings);

    // Render side: the shared old-photograph pipeline with this effect's
    // paper recolouring. Preview renders (not isHiRes) run on
    // previewContext, which keeps the preview's grain map and what a slider
    // step leaves unchanged; a full-resolution render makes its own context
    // and keeps nothing, so it may run on another thread beside previews.
    void RenderEffect(sx::ImageRgbaBytes* image, sx::ImageRgbaBytes* origImage, float docScale,
                      const sx::Ellipse& ellipse, int piece, int totalPieces, bool isHiRes,
                      sx::Size origImageSize) override;
    // Starts making the grain map of a width x height full-resolution render
    // on another thread, so that it is ready when the render starts (the
    // command line calls it once a photograph's header is read, and the map
    // is made while the pixels decode). The next full-resolution render of
    // that size takes it; one of another size makes its own.
    void prepareFullSizeGrain(int width, int height);
    // Told of each run of rows of the full-resolution renders as soon as it
    // is final (sx::AgedPhotoRender's stripesDone), e.g. by an encoder
    // writing them meanwhile; empty: none.
    void setFullRenderStripesDone(sx::StripesDone stripesDone) { fullRenderStripesDone_ = std::move(stripesDone); }
    // Makes the preview's grain map now rather than in the first render.
    void PhotoChanged(const sx::Point& photoSize, const sx::Point& previewSize) override;
    void DeleteCachedData() override; // frees previewContext's memory

    // What a render reads from the current parameters; a portrait picture
    // takes the border's portrait form when there is one.
    sx::AgedPhotoLook renderLook(bool portrait = false) const;

    // Records: the table's layout for this effect.
    std::string getEffectPresetForSave() override;
    // Sets the parameters from a record's lines (the defaults when there are
    // none), finds the images again, makes the effect current and asks for
    // a deferred re-render.
    void loadEffectPresetData(const std::vector<std::string>& lines) override;

    // A slider, switch or chip of the panels: the value goes to the field
    // the table binds to that control, the edit is reported under the
    // parameter's label (a slider's under its control too, so its steps may
    // merge), then a render at once. Controls the table does not know are
    // ignored.
    void controlChanged(const std::string& control, const PlatformControlValue& value) override;
    // The panels' buttons: "ResetEffect" (the defaults, the panes refreshed,
    // the edit "Reset" reported, a render at once, so the preview shows what
    // an export would write), "okButton" (handleOK; the pane's settings
    // become Cancel's), and "cancelButton" (back to the settings of
    // panelOpened, the panes refreshed, the edit "Cancel" reported,
    // handleCancel and a render at once).
    void panelAction(const std::string& action, const PlatformControlValue& value) override;

    // A background or border choice: the name and image change (a "none"
    // entry clears both), the edit is reported under the list's label, then
    // a deferred re-render.
    void imageSelected(const std::string& listName, const std::string& title) override;

    // The three panes: the main controls; the background list; the border
    // list with the paper colour chip. Each refreshes its controls from the
    // settings and marks the background and border in use.
    PlatformPanel* loadEffectView() override;
    PlatformPanel* loadEffectView2() override;
    PlatformPanel* loadEffectView3() override;
    void panelOpened() override;

    // Knows the textures by content generation: replacing or editing them
    // needs no call here.
    sx::AgedPhotoContext previewContext{sx::AgedPhotoContext::Purpose::Preview};

  protected:
    AgedPhotoEffect(EffectKind kind, std::string panelResource);

    // Finds the background and border again from their names: the
    // background in Overlays, then Backgrounds; a name found in neither but
    // in OldBorders is a border's (it becomes the border's name and the
    // background has none); then the border by its own name.
    void findImagesAgain();

    // How the textured paper is recoloured: the one stage the effects differ in.
    virtual sx::PaperRecolour paperRecolour() const = 0;

  private:
    // The table's controls on one pane, set from the settings.
    void showControls(PlatformPanel* panel, int pane) const;
    // Marks the background and border in use in their lists (the "none"
    // entry when there is none); changes no parameter.
    void showImageMarks(PlatformPanel* panel) const;
    // Every pane's controls and marks set from the settings.
    void refreshPanels();
    // The border of that name and its portrait form; both null for none.
    void loadBorder(const std::string& name);

    EffectKind kind_;
    std::future<std::unique_ptr<sx::ImageGreyBytes>> fullSizeGrain_;
    sx::StripesDone fullRenderStripesDone_;
    // What the adjustment pane's Cancel goes back to; none before the pane
    // was first opened.
    std::optional<AgedPhotoSettings> openedSettings_;
};
