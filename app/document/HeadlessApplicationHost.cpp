// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessApplicationHost.h"

void HeadlessApplicationHost::setImage(TgDisplayImage image) {
    shownImage = std::move(image);
    // Counts every call, also one that sets a null image or the same one again.
    ++imageChanges;
}

void HeadlessApplicationHost::setMainButtonsEnabled(bool enabled) {
    // Any call gives the optional a value, so "switched off" differs from "not switched yet".
    mainButtonsEnabled = enabled;
}

void HeadlessApplicationHost::showPane(TgPane pane) {
    // Only the first pane counts as a raise: showing Overlays and then Presets on a new host
    // leaves the count at 1.
    if (!visiblePane)
        ++floatingWindowRaises;
    visiblePane = pane;
}

// The panels are ignored, so null ones do no harm; only the call is counted.
void HeadlessApplicationHost::installEffectPanels(PlatformPanel*, PlatformPanel*, PlatformPanel*) {
    ++panelInstalls;
}

void HeadlessApplicationHost::showSavePresetSheet() {
    savePresetSheetShown = true;
    // Closing the sheet resets the flag but not this count.
    ++savePresetSheetShowings;
}

std::optional<std::string> HeadlessApplicationHost::runSavePanel(const std::string& startFolder,
                                                                 const std::string& suggestedName,
                                                                 int formatIndex) {
    savePanelRequests.push_back({startFolder, suggestedName, formatIndex});
    return savePanelAnswer;
}

bool HeadlessApplicationHost::askYesNo(const std::string& title, const std::string& message) {
    questions.emplace_back(title, message);
    return answerYes;
}

void HeadlessApplicationHost::showError(const std::string& title, const std::string& message) {
    errors.emplace_back(title, message);
}
