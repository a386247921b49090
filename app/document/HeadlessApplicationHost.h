// SPDX-License-Identifier: GPL-3.0-or-later
// An ApplicationHost without a display, for the command line and the tests:
// it keeps the state a window would show and counts the requests. The save
// panel and yes/no questions answer with what the owner set beforehand
// (cancel and no unless told otherwise): the panel gives its answers in
// turn, each once, then cancels.
#pragma once

#include "ApplicationHost.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class HeadlessApplicationHost : public ApplicationHost {
  public:
    void setImage(TgDisplayImage image) override;
    TgDisplayImage image() const override { return shownImage; }
    void setOriginalImage(TgDisplayImage original) override { originalImage = std::move(original); }
    void photoOpened(const std::string& path) override { openedPhotos.push_back(path); }
    void historyChanged() override { ++historyChanges; }
    void setFileNameLabel(const std::string& name) override { fileNameLabel = name; }
    void setMainButtonsEnabled(bool enabled) override;
    void showPane(TgPane pane) override;
    bool paneShown(TgPane pane) const override { return visiblePane == pane; }
    void installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays, PlatformPanel* borders) override;
    void showHUD() override { hudShown = true; }
    void killHUD() override { hudShown = false; }
    void showSavePresetSheet() override;
    void closeSavePresetSheet() override { savePresetSheetShown = false; }
    void rebuildPresetBrowser() override { ++presetBrowserRebuilds; }
    std::optional<std::string> runSavePanel(const std::string& startFolder, const std::string& suggestedName,
                                            int formatIndex) override;
    bool askYesNo(const std::string& title, const std::string& message) override;
    void showError(const std::string& title, const std::string& message) override;

    // What a window would show now.
    TgDisplayImage shownImage;
    int imageChanges = 0;
    TgDisplayImage originalImage;
    std::vector<std::string> openedPhotos;
    int historyChanges = 0;
    std::string fileNameLabel;
    std::optional<bool> mainButtonsEnabled; // unset until first switched
    std::optional<TgPane> visiblePane;      // unset until the floating window is first shown
    int floatingWindowRaises = 0;           // times it was brought up from hidden
    int panelInstalls = 0;
    bool hudShown = false;
    bool savePresetSheetShown = false;
    int savePresetSheetShowings = 0;
    int presetBrowserRebuilds = 0;

    // The save panel: what it was asked and what it answers.
    struct SavePanelRequest {
        std::string startFolder;
        std::string suggestedName;
        int formatIndex = 0;
    };
    std::vector<SavePanelRequest> savePanelRequests;
    std::deque<std::string> savePanelAnswers;

    // Questions asked (title, message) and the answer they all get.
    std::vector<std::pair<std::string, std::string>> questions;
    bool answerYes = false;

    // Errors told to the user (title, message).
    std::vector<std::pair<std::string, std::string>> errors;
};
