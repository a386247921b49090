// The application controller without any window. It owns the document
// (TgDocument.h) and drives it: photographs come in through loadImage, are
// prepared into a preview copy 0.125 s later and rendered 0.075 s after
// that; parameter changes re-render the preview; an export renders the
// photograph at full resolution and writes it where the user says. It also
// carries the logic of the main buttons, the floating window's panes, the
// save-preset sheet, the random preset, the preset browser's requests and
// the web buttons. Windows are reached only through ApplicationHost, timing
// and settings only through PlatformServices.
//
// Contract:
// - Every operation runs on the main thread, except RenderHiResEffect, which
//   may run on one worker thread between beginSavePhoto and
//   adoptHiResForSave while the front end keeps the user from changing the
//   document (main buttons and effect panels disabled).
// - While an export is in progress, intake is refused, preset choices are
//   ignored, and preview renders and preparations that fall due wait until
//   the export ends.
// - Deferred steps do nothing once the controller is gone.
// - Failures the user must know of (a photograph that cannot be opened, an
//   export that cannot be written, a refused preset name) go to the host's
//   showError; the document is left as it was. Nothing throws.
#pragma once

#include "ApplicationHost.h"
#include "GenericEffectViewProtocol.h"
#include "PlatformServices.h"
#include "PresetListProtocol.h"
#include "TgDocument.h"

#include <memory>
#include <string>
#include <vector>

class ApplicationController : public GenericEffectViewProtocol, public PresetListProtocol {
  public:
    using EffectList = std::vector<std::unique_ptr<GenericEffectController>>;

    // Creates the Tintaglow and Antique effects, in that order, becomes
    // their delegate and has each install its shipped presets.
    ApplicationController(ApplicationHost& host, PlatformServices& platform);
    // The same with the given effects.
    ApplicationController(ApplicationHost& host, PlatformServices& platform, EffectList effects);
    ~ApplicationController() override;
    ApplicationController(const ApplicationController&) = delete;
    ApplicationController& operator=(const ApplicationController&) = delete;

    const TgDocument& document() const { return doc_; }

    // Start-up: the current effect's panels are installed, the colour panel
    // reports only finished choices, and 0.125 s later the preset browser
    // pane comes up.
    void applicationDidFinishLaunching();

    // --- Intake -----------------------------------------------------------
    // Decodes the file; on success it replaces the photograph, shows its name,
    // enables the main buttons and prepares it 0.125 s later. On failure the
    // document is kept, the user is told, and false comes back with the
    // decoder's reason.
    bool loadImage(const std::string& path, std::string* reason = nullptr);
    // A drop on the document view: the first path is loaded; none is ignored.
    void handleDragDropFiles(const std::vector<std::string>& files);
    // A file handed over by the system; whether it was opened.
    bool applicationOpenFile(const std::string& path);
    // The open panel's folder: the last one confirmed, else the home folder;
    // and remembering a confirmed one.
    std::string openPanelDirectory();
    void rememberOpenPanelDirectory(const std::string& folder);

    // --- Render driver ----------------------------------------------------
    // Builds the preview copy of whatever photograph is loaded, tells every
    // effect, and renders 0.075 s later.
    void finishPickingImage();
    // Renders the preview with the current effect and shows it; nothing
    // without a prepared photograph.
    void RenderEffect();
    // The current effect's render of the whole photograph; the caller owns
    // it. Null without a prepared photograph. The shown preview is untouched.
    std::unique_ptr<SxImageRgbaBytes> RenderHiResEffect();
    // The same render made in the photograph's own buffer, which leaves the
    // document without a photograph (nothing full-size is rendered until
    // the next one is loaded): for a caller that renders each photograph
    // once, such as the command line, it saves a full-size copy.
    std::unique_ptr<SxImageRgbaBytes> RenderHiResEffectConsumingPhoto();
    void redrawPreview();
    // The Original button: while held, the view shows the unprocessed
    // preview copy; on release, the render that was shown before.
    void showOriginal();
    void hideOriginal();

    // --- What the effects ask of the application ------------------------
    SxImageRgbaBytes* getPreviewImage() override;
    void setActiveEffect(GenericEffectController* effect) override;
    void cancelControls(GenericEffectController* effect) override;
    void closeControls(GenericEffectController* effect) override;
    void renderControls(GenericEffectController* effect) override;

    // --- Export -----------------------------------------------------------
    // The Save button: heads-up display, main buttons off, savePhotoStart.
    void savePhotoButton();
    // Renders at full resolution and queues savePhotoEnd.
    void savePhotoStart();
    // The two halves of savePhotoStart for a front end that renders off the
    // main thread: beginSavePhoto marks the export (false when one is already
    // running), RenderHiResEffect runs on the worker, and adoptHiResForSave
    // takes its result (null if it failed) and queues savePhotoEnd.
    bool beginSavePhoto();
    void adoptHiResForSave(std::unique_ptr<SxImageRgbaBytes> render);
    // Hides the heads-up display, runs the save panel, writes the file
    // (asking first before replacing the photograph itself), frees the render
    // and enables the main buttons.
    void savePhotoEnd();
    bool exportInProgress() const { return exporting_; }
    // The format menu moved to index while the panel names currentPath: the
    // name field's new text.
    std::string imageTypeChanged(int index, const std::string& currentPath);

    // --- Panes, heads-up display, main buttons -----------------------------
    void effectControlsButton();
    void overlayPanelButton();
    void borderPanelButton();
    void effectPresetsButton();
    // Puts the current effect's three panels into their panes.
    void loadActiveEffectControls();
    void showHUD();
    void killHUD();
    void enableMainButtons();
    void disableMainButtons();

    // --- Save-preset sheet and random preset -------------------------------
    void savePresetButton();
    // Saves the current effect's settings under name (the sheet's text);
    // nothing for an empty name. Asks before replacing a preset of that name
    // and tells the user when the name is refused.
    void savePresetSheetSave(const std::string& name);
    void savePresetSheetClose();
    // Applies a random preset of a random effect that has presets.
    void randomPreset();

    // --- Preset browser ----------------------------------------------------
    std::vector<GenericEffectController*> getEffectList() override;
    void presetSelected(const std::string& name, int whichEffect) override;
    void presetDeleteButtonClicked(const std::string& name, int whichEffect) override;

    // --- Web buttons -------------------------------------------------------
    // The settings "ProductsWebsiteURL" (none by default: the front end hides
    // its button) and "InfoWebsiteURL" (by default the user guide in the
    // resource folder).
    std::string productsWebsiteURL();
    std::string infoWebsiteURL();
    void productsWebsiteButton();
    void tintaglowInfoButton();

  private:
    std::unique_ptr<SxImageRgbaBytes> renderHiRes(bool consumePhoto);

    GenericEffectController* currentEffectController() const;
    void defer(double seconds, void (ApplicationController::*operation)());
    void endExport();

    ApplicationHost& host_;
    PlatformServices& platform_;
    TgDocument doc_;
    bool exporting_ = false;
    bool redrawAfterExport_ = false; // a preview render fell due during the export
    SxDisplayImage shownOriginal_;   // the unprocessed copy while the Original button is held
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // watched by deferred steps
};
