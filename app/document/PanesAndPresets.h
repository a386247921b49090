// SPDX-License-Identifier: GPL-3.0-or-later
// The logic of the floating window's panes, the heads-up display and the
// main buttons, the save-preset sheet, the random preset, the preset
// browser's requests and the web buttons. Main thread only. While an export
// is in progress, preset choices are ignored. A refused preset name or a
// preset that cannot be deleted goes to the host's showError.
#pragma once

#include "ControllerState.h"
#include "PresetListProtocol.h"

#include <string>
#include <vector>

class EditHistory;

class PanesAndPresets : public PresetListProtocol {
  public:
    PanesAndPresets(ControllerState& state, EditHistory& history);
    PanesAndPresets(const PanesAndPresets&) = delete;
    PanesAndPresets& operator=(const PanesAndPresets&) = delete;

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
    // The sheet, once there is a preview to make the preset's picture from;
    // before that the user is told to open a photograph.
    void savePresetButton();
    // Saves the current effect's settings under name (the sheet's text);
    // nothing for an empty name or without a preview. Asks before replacing a preset of that name
    // and tells the user when the name is refused.
    void savePresetSheetSave(const std::string& name);
    void savePresetSheetClose();
    // Applies a random preset of a random effect that has presets: the step
    // "Randomize" of the history.
    void randomPreset();

    // --- Preset browser ----------------------------------------------------
    std::vector<GenericEffectController*> getEffectList() override;
    // A preset is the step "Preset" of the history, an effect's tile (no
    // name: its defaults) the step "Effect Change".
    void presetSelected(const std::string& name, int whichEffect) override;
    void presetDeleteButtonClicked(const std::string& name, int whichEffect) override;
    std::shared_ptr<const sx::ImageRgbaBytes> previewPhoto(float* docScale) override;
    // Kept in the user defaults ("PresetBrowserShowsPhoto"), off at first.
    bool showsPresetsOnPhoto() override;
    void setShowsPresetsOnPhoto(bool on) override;

    // --- Web buttons -------------------------------------------------------
    // The settings "ProductsWebsiteURL" (none by default: the front end hides
    // its button) and "InfoWebsiteURL" (by default the user guide in the
    // resource folder).
    std::string productsWebsiteURL();
    std::string infoWebsiteURL();
    void productsWebsiteButton();
    void tintaglowInfoButton();

  private:
    ControllerState& state_;
    EditHistory& history_;
    // The effect whose panels are in the panes; only compared, never called.
    const GenericEffectController* installedEffect_ = nullptr;
};
