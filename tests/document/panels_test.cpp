// SPDX-License-Identifier: GPL-3.0-or-later
// Main buttons, panes, the save-preset sheet, random presets, the preset
// browser's requests and the web buttons.
#include "DocumentTestSupport.h"

#include "FileUrl.h"
#include "SxFiles.h"

#include <map>
#include <set>

namespace {

using PanelsTest = DocumentFixture;

TEST_F(PanelsTest, MainButtonsSwitchTogether) {
    app->panes().disableMainButtons();
    EXPECT_EQ(host->mainButtonsEnabled, false);
    app->panes().enableMainButtons();
    EXPECT_EQ(host->mainButtonsEnabled, true);
}

// The first press finds the window hidden and raises it. The later ones only change the pane, so
// the count of raises stays at 1.
TEST_F(PanelsTest, PaneButtonsRaiseTheWindowOnlyWhenHidden) {
    app->panes().effectControlsButton();
    EXPECT_EQ(host->visiblePane, TgPane::EffectControls);
    EXPECT_EQ(host->floatingWindowRaises, 1);
    app->panes().borderPanelButton();
    EXPECT_EQ(host->visiblePane, TgPane::Borders);
    app->panes().overlayPanelButton();
    EXPECT_EQ(host->visiblePane, TgPane::Overlays);
    app->panes().effectPresetsButton();
    EXPECT_EQ(host->visiblePane, TgPane::Presets);
    EXPECT_EQ(host->floatingWindowRaises, 1);

    // Switching effects refills the panes but keeps the visible one.
    app->renderer().setActiveEffect(antique);
    EXPECT_EQ(host->visiblePane, TgPane::Presets);
    EXPECT_EQ(host->panelInstalls, 1);
}

TEST_F(PanelsTest, HeadsUpDisplay) {
    app->panes().showHUD();
    EXPECT_TRUE(host->hudShown);
    app->panes().killHUD();
    EXPECT_FALSE(host->hudShown);
}

// The preset goes to the effect that is current at the time of saving, and the browser is rebuilt
// to show it. No question is asked, because the name is new to that effect.
TEST_F(PanelsTest, SavingAPresetGoesToTheCurrentEffect) {
    app->renderer().setActiveEffect(antique);
    app->panes().savePresetButton();
    EXPECT_TRUE(host->savePresetSheetShown);

    app->panes().savePresetSheetSave("Warm");
    EXPECT_FALSE(host->savePresetSheetShown);
    EXPECT_EQ(antique->presets, std::vector<std::string>{"Warm"});
    EXPECT_TRUE(tintaglow->presets.empty());
    EXPECT_EQ(host->presetBrowserRebuilds, 1);
    EXPECT_TRUE(host->questions.empty());
}

// The sheet is shown twice and left once by each route, with an empty name and with the close
// button. Neither reaches the effect, reports an error or rebuilds the browser.
TEST_F(PanelsTest, EmptyNameOrCloseSavesNothing) {
    app->panes().savePresetButton();
    app->panes().savePresetSheetSave("");
    app->panes().savePresetButton();
    app->panes().savePresetSheetClose();
    EXPECT_FALSE(host->savePresetSheetShown);
    EXPECT_EQ(host->savePresetSheetShowings, 2);
    EXPECT_TRUE(tintaglow->callsNamed("saveEffectPreset").empty());
    EXPECT_EQ(host->presetBrowserRebuilds, 0);
}

// The host answers No until told otherwise. The first save therefore stops at the question, and
// only the second reaches the effect and rebuilds the browser.
TEST_F(PanelsTest, ReplacingAPresetIsAskedFirst) {
    tintaglow->presets = {"Warm"};
    app->panes().savePresetSheetSave("Warm");
    EXPECT_EQ(host->questions.size(), 1u);
    EXPECT_TRUE(tintaglow->callsNamed("saveEffectPreset").empty());

    host->answerYes = true;
    app->panes().savePresetSheetSave("Warm");
    EXPECT_EQ(tintaglow->callsNamed("saveEffectPreset").size(), 1u);
    EXPECT_EQ(host->presetBrowserRebuilds, 1);
}

// The message joins the name the user typed with the reason given by the effect's storage. The
// list has not changed, so the browser is not rebuilt.
TEST_F(PanelsTest, RefusedPresetNameIsExplained) {
    app->panes().savePresetSheetSave("../escape");
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_NE(host->errors[0].second.find("../escape"), std::string::npos);
    EXPECT_NE(host->errors[0].second.find("cannot contain"), std::string::npos) << "with storage's reason";
    EXPECT_EQ(host->presetBrowserRebuilds, 0);
}

// There are five presets and 200 presses, so an even spread would give each about 40. The bound of
// 10 is far enough below that for chance alone to be very unlikely to fail the test, while a
// preset that is hardly ever picked still does.
TEST_F(PanelsTest, RandomPresetReachesEveryPresetOfBothEffects) {
    loadAndShow(writePhoto("a.png", 20, 10));
    tintaglow->presets = {"T1", "T2", "T3"};
    antique->presets = {"A1", "A2"};
    std::map<std::string, int> seen;
    std::set<int> currents;
    for (int press = 0; press < 200; ++press) {
        app->panes().randomPreset();
        currents.insert(doc().currentEffect);
    }
    for (RecordingEffect* effect : {tintaglow, antique})
        for (const EffectCall* c : effect->callsNamed("loadEffectPreset"))
            ++seen[effect->getEffectName() + "/" + c->name];
    EXPECT_EQ(seen.size(), 5u);
    for (const auto& [name, count] : seen)
        EXPECT_GT(count, 10) << name;
    EXPECT_EQ(currents, (std::set<int>{0, 1})) << "a random preset makes its effect current";
}

// With no presets at all, a press does nothing. With presets in one effect only, all 20 presses
// must land there, so the choice cannot fall on an empty effect and waste a press.
TEST_F(PanelsTest, RandomPresetSkipsEffectsWithoutPresets) {
    app->panes().randomPreset();
    EXPECT_TRUE(tintaglow->callsNamed("loadEffectPreset").empty());
    EXPECT_TRUE(antique->callsNamed("loadEffectPreset").empty());

    antique->presets = {"Only"};
    for (int press = 0; press < 20; ++press)
        app->panes().randomPreset();
    EXPECT_EQ(antique->callsNamed("loadEffectPreset").size(), 20u);
    EXPECT_TRUE(tintaglow->callsNamed("loadEffectPreset").empty());
}

TEST_F(PanelsTest, BrowserRequestsGoToTheIndexedEffect) {
    loadAndShow(writePhoto("a.png", 20, 10));
    // The time comes from the test platform's own clock, which lets the delay below be checked
    // exactly.
    const double t0 = platform->now();

    app->panes().presetSelected("Sepia", 1);
    // The preset is loaded at once and its effect becomes current, but the render waits for a
    // timer and runs 0.125 seconds later.
    ASSERT_EQ(antique->callsNamed("loadEffectPreset").size(), 1u);
    EXPECT_EQ(antique->callsNamed("loadEffectPreset")[0]->name, "Sepia");
    EXPECT_EQ(doc().currentEffect, 1);
    platform->runUntilIdle();
    ASSERT_EQ(antique->callsNamed("Render").size(), 1u);
    EXPECT_DOUBLE_EQ(antique->callsNamed("Render")[0]->time, t0 + 0.125);

    // A category tile names no preset: its effect with the defaults, now current.
    app->panes().presetSelected("", 0);
    // The defaults arrive through the call that takes preset data. The call that takes a name must
    // not be used, since there is no name to look up.
    EXPECT_EQ(tintaglow->callsNamed("loadEffectPresetData").size(), 1u);
    EXPECT_TRUE(tintaglow->callsNamed("loadEffectPreset").empty());
    EXPECT_EQ(doc().currentEffect, 0);

    tintaglow->presets = {"Old"};
    app->panes().presetDeleteButtonClicked("Old", 0);
    EXPECT_TRUE(tintaglow->presets.empty());
    EXPECT_TRUE(host->errors.empty());
    // The preset is already gone, so this second delete fails, and the user is told why.
    app->panes().presetDeleteButtonClicked("Old", 0);
    ASSERT_EQ(host->errors.size(), 1u) << "a delete that failed is told";
    EXPECT_NE(host->errors[0].second.find("There is no such preset."), std::string::npos);

    // Indexes outside the list are ignored.
    app->panes().presetSelected("Sepia", 2);
    app->panes().presetSelected("Sepia", -1);
    app->panes().presetDeleteButtonClicked("Sepia", 5);
    // Both counts are unchanged, so the requests with a bad index neither reached an effect nor
    // raised an error.
    EXPECT_EQ(antique->callsNamed("loadEffectPreset").size(), 1u);
    EXPECT_EQ(host->errors.size(), 1u);
}

// Keeps the addresses in the order they were asked for and reports success, so that no browser
// starts during the tests.
class UrlRecordingPlatform : public HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;
    bool openUrl(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

// A separate controller is needed because the fixture's own was built on another platform. The new
// settings path keeps the fixture's settings out of the defaults checked here.
TEST_F(PanelsTest, WebButtonsOpenTheirSettings) {
    UrlRecordingPlatform web(root + "/web-settings");
    HeadlessApplicationHost otherHost;
    ApplicationController::EffectList effects;
    effects.push_back(std::make_unique<RecordingEffect>("Tintaglow", *platform));
    ApplicationController controller(otherHost, web, std::move(effects));

    // By default: no products page, and the guide among the resources.
    EXPECT_EQ(controller.panes().productsWebsiteURL(), "");
    // An empty address means there is no page, so the button opens nothing.
    controller.panes().productsWebsiteButton();
    EXPECT_TRUE(web.opened.empty());
    controller.panes().tintaglowInfoButton();
    ASSERT_EQ(web.opened.size(), 1u);
    EXPECT_EQ(web.opened[0], TgFileUrl(resources + "/guide/index.html"));

    // Set after the controller was built, so the buttons have to read their settings when pressed
    // and not keep a copy from the start.
    web.setString("ProductsWebsiteURL", "https://example.org/products");
    web.setString("InfoWebsiteURL", "https://example.org/info");
    controller.panes().productsWebsiteButton();
    controller.panes().tintaglowInfoButton();
    EXPECT_EQ(web.opened, (std::vector<std::string>{web.opened[0], "https://example.org/products",
                                                    "https://example.org/info"}));
}

TEST(FileUrl, EncodesEverythingButPlainPathCharacters) {
    EXPECT_EQ(TgFileUrl("/usr/share/tintaglow/guide/index.html"),
              "file:///usr/share/tintaglow/guide/index.html");
    // The encoding works on bytes: the accented letter is two bytes in UTF-8 and becomes %C3%A9.
    // Slashes, letters, digits and dots stay as they are. A bare # would begin a fragment and a
    // bare % an escape, so both have to be encoded for the path to survive.
    EXPECT_EQ(TgFileUrl("/home/a b/Caf\xC3\xA9#1%"), "file:///home/a%20b/Caf%C3%A9%231%25");
}

} // namespace

namespace {

// The real effects and their preset storage, in the fixture's temporary folders.
using RealPresetsTest = DocumentFixture;

// Given no list of effects, the controller makes its own, and these write real files. The preset's
// record must be saved even though no picture has been rendered yet, so a .pre file may stand
// without its .jpg.
TEST_F(RealPresetsTest, SavingBeforeAnyPreviewWritesARecordWithoutThumbnail) {
    HeadlessApplicationHost realHost;
    ApplicationController real(realHost, *platform);
    GenericEffectController* tintaglowEffect = real.panes().getEffectList()[0];

    real.panes().savePresetSheetSave("Warm");
    EXPECT_TRUE(realHost.errors.empty());
    const auto names = tintaglowEffect->listEffectPresets();
    EXPECT_NE(std::find(names.begin(), names.end(), "Warm"), names.end());
    EXPECT_EQ(realHost.presetBrowserRebuilds, 1);
    EXPECT_TRUE(sx::FileExists(tintaglowEffect->getBaseFolder() + "/Warm.pre"));
    EXPECT_FALSE(sx::FileExists(tintaglowEffect->getBaseFolder() + "/Warm.jpg"));

    // A slash would turn the name into a path, and the storage refuses it. The error is shown, and
    // the rebuild count stays at 1 from the earlier save.
    real.panes().savePresetSheetSave("a/b");
    ASSERT_EQ(realHost.errors.size(), 1u);
    EXPECT_EQ(realHost.presetBrowserRebuilds, 1);
}

} // namespace
