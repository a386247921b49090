// The floating window's panes, the heads-up display, the main buttons, the
// save-preset sheet, the random preset, the preset browser's requests and
// the web buttons.
#include "FileUrl.h"
#include "SxFiles.h"
#include "ApplicationController.h"

#include <algorithm>

namespace {
// Turns button presses and preset requests into calls on the host, the effects and the platform.
// Panes, sheet, HUD and main buttons are passed straight to the host, while preset work goes to an
// effect, either the current one or one picked by its index in doc_.effects. Where storage refuses
// to save or delete a preset, its reason is passed through Sentence and shown with showError. The
// web buttons take their address from the settings and open it through the platform.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Quoted(const std::string& text) {
    return "\u201C" + text + "\u201D";
}

// Storage's reasons as a sentence of their own: capitalised, full stop.
std::string Sentence(std::string text) {
    if (text.empty())
        return text;
    // Only a plain ASCII letter is raised, so a reason that starts with a multi-byte UTF-8
    // character is left intact.
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    if (text.back() != '.')
        text += '.';
    // The leading space joins it to the sentence before: "disk full" becomes " Disk full.", while
    // an empty reason adds nothing at all.
    return " " + text;
}
} // namespace

void ApplicationController::effectControlsButton() {
    host_.showPane(TgPane::EffectControls);
}
void ApplicationController::overlayPanelButton() {
    host_.showPane(TgPane::Overlays);
}
void ApplicationController::borderPanelButton() {
    host_.showPane(TgPane::Borders);
}
void ApplicationController::effectPresetsButton() {
    host_.showPane(TgPane::Presets);
}

// Without a current effect the panels already installed stay in place.
void ApplicationController::loadActiveEffectControls() {
    GenericEffectController* effect = currentEffectController();
    if (!effect)
        return;
    effect->loadEffectView();
    // The adjustment panel is the effect's main panel, not loadEffectView's result.
    PlatformPanel* adjust = effect->view();
    PlatformPanel* overlays = effect->loadEffectView2();
    PlatformPanel* borders = effect->loadEffectView3();
    host_.installEffectPanels(adjust, overlays, borders);
}

void ApplicationController::showHUD() {
    host_.showHUD();
}
void ApplicationController::killHUD() {
    host_.killHUD();
}
void ApplicationController::enableMainButtons() {
    host_.setMainButtonsEnabled(true);
}
void ApplicationController::disableMainButtons() {
    host_.setMainButtonsEnabled(false);
}

void ApplicationController::savePresetButton() {
    host_.showSavePresetSheet();
}
void ApplicationController::savePresetSheetClose() {
    host_.closeSavePresetSheet();
}

void ApplicationController::savePresetSheetSave(const std::string& name) {
    // The sheet goes first, so it is down before a question or an error comes up, and an empty
    // name simply closes it.
    host_.closeSavePresetSheet();
    GenericEffectController* effect = currentEffectController();
    if (name.empty() || !effect)
        return;
    // The question is asked only when the name is taken, and anything but a yes leaves the stored
    // preset as it was.
    if (Contains(effect->listEffectPresets(), name) &&
        !host_.askYesNo("Replace Preset?", "A preset named " + Quoted(name) + " already exists for " +
                                               effect->getEffectName() + ". Replace it?"))
        return;
    std::string why;
    if (!effect->saveEffectPreset(name, &why)) {
        host_.showError("Cannot Save Preset",
                        "The preset " + Quoted(name) + " could not be saved." + Sentence(why));
        return;
    }
    // Reached only after a successful save, so a failure leaves the browser's tiles alone.
    host_.rebuildPresetBrowser();
}

// Picks an effect first and then one of its presets, so presets are not equally likely: with two
// effects holding 1 and 9 presets, the single one comes up about half the time. Each remainder
// below is taken only after its count is known not to be zero.
void ApplicationController::randomPreset() {
    if (exporting_ || doc_.effects.empty())
        return;
    const uint32_t count = uint32_t(doc_.effects.size());
    size_t e = platform_.random32() % count;
    std::vector<std::string> names = doc_.effects[e]->listEffectPresets();
    if (names.empty()) {
        // The user deleted all of this effect's presets: pick among the others.
        std::vector<size_t> withPresets;
        // Collects indices rather than names, so the second draw lands only on effects that listed
        // at least one preset.
        for (size_t i = 0; i < doc_.effects.size(); ++i)
            if (!doc_.effects[i]->listEffectPresets().empty())
                withPresets.push_back(i);
        if (withPresets.empty())
            return;
        e = withPresets[platform_.random32() % uint32_t(withPresets.size())];
        names = doc_.effects[e]->listEffectPresets();
        // The list was read afresh, so it is checked again before its size is used as a divisor.
        if (names.empty())
            return;
    }
    const size_t p = platform_.random32() % uint32_t(names.size());
    doc_.effects[e]->loadEffectPreset(names[p]);
}

// The pointers are borrowed: the document keeps ownership, and they hold only as long as its
// effects do. Positions match the whichEffect index that presetSelected and
// presetDeleteButtonClicked take.
std::vector<GenericEffectController*> ApplicationController::getEffectList() {
    std::vector<GenericEffectController*> list;
    for (auto& effect : doc_.effects)
        list.push_back(effect.get());
    return list;
}

void ApplicationController::presetSelected(const std::string& name, int whichEffect) {
    // The negative test comes before the cast to size_t, and an index outside the list is ignored
    // without a message.
    if (exporting_ || whichEffect < 0 || size_t(whichEffect) >= doc_.effects.size())
        return;
    GenericEffectController* effect = doc_.effects[size_t(whichEffect)].get();
    // A category tile sends no name: that effect with its default settings.
    // Storage refuses the empty name outright, so it is not asked.
    if (name.empty())
        effect->loadEffectPresetData({});
    else
        effect->loadEffectPreset(name);
}

void ApplicationController::presetDeleteButtonClicked(const std::string& name, int whichEffect) {
    if (whichEffect < 0 || size_t(whichEffect) >= doc_.effects.size())
        return;
    std::string why;
    if (!doc_.effects[size_t(whichEffect)]->deleteEffectPreset(name, &why))
        host_.showError("Cannot Delete Preset",
                        "The preset " + Quoted(name) + " could not be deleted." + Sentence(why));
}

// An unset address comes back as an empty string, which makes productsWebsiteButton do nothing.
std::string ApplicationController::productsWebsiteURL() {
    return platform_.stringForKey("ProductsWebsiteURL").value_or("");
}

std::string ApplicationController::infoWebsiteURL() {
    // A stored setting wins even when it is empty, and the info button then opens nothing; the
    // guide in the resource folder is used only when there is no setting.
    if (const std::optional<std::string> address = platform_.stringForKey("InfoWebsiteURL"))
        return *address;
    return TgFileUrl(SxPathJoin(platform_.resourceFolder(), "guide/index.html"));
}

void ApplicationController::productsWebsiteButton() {
    const std::string address = productsWebsiteURL();
    if (!address.empty())
        platform_.openUrl(address);
}

void ApplicationController::tintaglowInfoButton() {
    const std::string address = infoWebsiteURL();
    if (!address.empty())
        platform_.openUrl(address);
}
