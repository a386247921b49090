// SPDX-License-Identifier: GPL-3.0-or-later
// The floating window's panes, the heads-up display, the main buttons, the
// save-preset sheet, the random preset, the preset browser's requests and
// the web buttons.
#include "PanesAndPresets.h"

#include "EditHistory.h"
#include "FileUrl.h"
#include "Log.h"
#include "PresetNames.h"
#include "RenderDriver.h"
#include "Trash.h"
#include "SxFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}

// Why a preset's files could not be written, in plain words with what to do.
std::string PlainPresetWriteProblem(const std::string& why, const std::string& folder) {
    if (why.find(std::strerror(ENOSPC)) != std::string::npos)
        return "The disk is full. Free some space and save again.";
    return "Tintaglow cannot write in its preset folder " + Quoted(folder) +
           ". Check that you may change that folder, then save again.";
}

// Storage's reasons as a sentence of their own: capitalised, full stop.
std::string Sentence(std::string text) {
    if (text.empty())
        return text;
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    if (text.back() != '.')
        text += '.';
    return " " + text;
}
} // namespace

PanesAndPresets::PanesAndPresets(ControllerState& state, EditHistory& history)
    : state_(state), history_(history) {}

void PanesAndPresets::effectControlsButton() {
    // Pressed again while the pane is up, it keeps the point Cancel returns to.
    GenericEffectController* effect = state_.currentEffect();
    if (effect && !state_.host.paneShown(TgPane::EffectControls))
        effect->panelOpened();
    state_.host.showPane(TgPane::EffectControls);
}
void PanesAndPresets::overlayPanelButton() {
    state_.host.showPane(TgPane::Overlays);
}
void PanesAndPresets::borderPanelButton() {
    state_.host.showPane(TgPane::Borders);
}
void PanesAndPresets::effectPresetsButton() {
    state_.host.showPane(TgPane::Presets);
}

void PanesAndPresets::loadActiveEffectControls() {
    GenericEffectController* effect = state_.currentEffect();
    if (!effect)
        return;
    effect->loadEffectView();
    // The adjustment panel is the effect's main panel, not loadEffectView's result.
    PlatformPanel* adjust = effect->view();
    PlatformPanel* overlays = effect->loadEffectView2();
    PlatformPanel* borders = effect->loadEffectView3();
    // Another effect's panel coming into a pane opens it on that effect's
    // settings.
    if (effect != installedEffect_)
        effect->panelOpened();
    installedEffect_ = effect;
    state_.host.installEffectPanels(adjust, overlays, borders);
}

void PanesAndPresets::showHUD() {
    state_.host.showHUD();
}
void PanesAndPresets::killHUD() {
    state_.host.killHUD();
}
void PanesAndPresets::enableMainButtons() {
    state_.host.setMainButtonsEnabled(true);
}
void PanesAndPresets::disableMainButtons() {
    state_.host.setMainButtonsEnabled(false);
}

namespace {
const char kNoPhotoForPreset[] =
    "A preset's picture is made from your photograph. Open a photograph with Get Photo, then save the preset.";
} // namespace

void PanesAndPresets::savePresetButton() {
    // Without a preview the preset would get a blank tile in the browser.
    if (!state_.doc.previewImage) {
        state_.host.showError("Cannot Save Preset", kNoPhotoForPreset);
        return;
    }
    state_.host.showSavePresetSheet();
}
void PanesAndPresets::savePresetSheetClose() {
    state_.host.closeSavePresetSheet();
}

void PanesAndPresets::savePresetSheetSave(const std::string& name) {
    state_.host.closeSavePresetSheet();
    GenericEffectController* effect = state_.currentEffect();
    if (name.empty() || !effect || !state_.doc.previewImage)
        return;
    if (Contains(effect->listEffectPresets(), name) &&
        !state_.host.askYesNo("Replace Preset?", "A preset named " + Quoted(name) + " already exists for " +
                                                     effect->getEffectName() + ". Replace it?"))
        return;
    std::string why;
    if (!effect->saveEffectPreset(name, &why)) {
        // A refused name is explained in plain words already; a failed write
        // is put in plain words here and its reason goes to the log.
        const std::string refusal = TgPresetNameProblem(name);
        if (refusal.empty())
            TgLogWarning("saving preset " + name + ": " + why);
        state_.host.showError("Cannot Save Preset",
                              "The preset " + Quoted(name) + " could not be saved." +
                                  (refusal.empty() ? " " + PlainPresetWriteProblem(why, effect->getBaseFolder())
                                                   : Sentence(why)));
        return;
    }
    state_.host.rebuildPresetBrowser();
}

void PanesAndPresets::randomPreset() {
    if (state_.exporting || state_.doc.effects.empty())
        return;
    const uint32_t count = uint32_t(state_.doc.effects.size());
    size_t e = state_.platform.random32() % count;
    std::vector<std::string> names = state_.doc.effects[e]->listEffectPresets();
    if (names.empty()) {
        // The user deleted all of this effect's presets: pick among the others.
        std::vector<size_t> withPresets;
        for (size_t i = 0; i < state_.doc.effects.size(); ++i)
            if (!state_.doc.effects[i]->listEffectPresets().empty())
                withPresets.push_back(i);
        if (withPresets.empty())
            return;
        e = withPresets[state_.platform.random32() % uint32_t(withPresets.size())];
        names = state_.doc.effects[e]->listEffectPresets();
        if (names.empty())
            return;
    }
    const size_t p = state_.platform.random32() % uint32_t(names.size());
    state_.doc.effects[e]->loadEffectPreset(names[p]);
    history_.edited("Randomize");
}

std::vector<GenericEffectController*> PanesAndPresets::getEffectList() {
    std::vector<GenericEffectController*> list;
    for (auto& effect : state_.doc.effects)
        list.push_back(effect.get());
    return list;
}

void PanesAndPresets::presetSelected(const std::string& name, int whichEffect) {
    if (state_.exporting || whichEffect < 0 || size_t(whichEffect) >= state_.doc.effects.size())
        return;
    GenericEffectController* effect = state_.doc.effects[size_t(whichEffect)].get();
    // A category tile sends no name: that effect with its default settings.
    // Storage refuses the empty name outright, so it is not asked.
    if (name.empty()) {
        effect->loadEffectPresetData({});
        history_.edited("Effect Change");
    } else {
        effect->loadEffectPreset(name);
        history_.edited("Preset");
    }
}

void PanesAndPresets::presetDeleteButtonClicked(const std::string& name, int whichEffect) {
    if (whichEffect < 0 || size_t(whichEffect) >= state_.doc.effects.size())
        return;
    GenericEffectController* effect = state_.doc.effects[size_t(whichEffect)].get();
    std::string why;
    if (effect->deleteEffectPreset(name, &why))
        return;
    // A refused name or a preset that is not there is said in plain words
    // already; a failed move to the trash is put in plain words here.
    const bool storageFailed = TgPresetNameProblem(name).empty() && Contains(effect->listEffectPresets(), name);
    if (storageFailed)
        TgLogWarning("deleting preset " + name + ": " + why);
    state_.host.showError("Cannot Delete Preset",
                          "The preset " + Quoted(name) + " could not be deleted." +
                              (storageFailed ? " Tintaglow could not move it to the trash in " +
                                                   Quoted(TgTrashFolder()) +
                                                   ". Check that you may change that folder, then try again."
                                             : Sentence(why)));
}

std::string PanesAndPresets::productsWebsiteURL() {
    return state_.platform.stringForKey("ProductsWebsiteURL").value_or("");
}

std::string PanesAndPresets::infoWebsiteURL() {
    if (const std::optional<std::string> address = state_.platform.stringForKey("InfoWebsiteURL"))
        return *address;
    return TgFileUrl(sx::PathJoin(state_.platform.resourceFolder(), "guide/index.html"));
}

void PanesAndPresets::productsWebsiteButton() {
    const std::string address = productsWebsiteURL();
    if (!address.empty())
        state_.platform.openUrl(address);
}

void PanesAndPresets::tintaglowInfoButton() {
    const std::string address = infoWebsiteURL();
    if (!address.empty())
        state_.platform.openUrl(address);
}

std::shared_ptr<const sx::ImageRgbaBytes> PanesAndPresets::previewPhoto(float* docScale) {
    const sx::ImageRgbaBytes* photo = state_.doc.scaledCropPhoto.get();
    if (!photo || photo->width <= 0 || photo->height <= 0)
        return nullptr;
    if (docScale)
        *docScale = TgDocScaleFor(photo->width, photo->height);
    return std::make_shared<const sx::ImageRgbaBytes>(*photo);
}

namespace {
constexpr const char* kShowsPhotoKey = "PresetBrowserShowsPhoto";
}

bool PanesAndPresets::showsPresetsOnPhoto() {
    return state_.platform.stringForKey(kShowsPhotoKey).value_or("") == "1";
}

void PanesAndPresets::setShowsPresetsOnPhoto(bool on) {
    state_.platform.setString(kShowsPhotoKey, on ? "1" : "0");
    state_.platform.synchronize(); // a choice made once a session: kept at once
}
