// SPDX-License-Identifier: GPL-3.0-or-later
// The controller as owner: construction wires the effects to the render
// driver in order, and start-up installs the panels and brings up the
// preset browser later.
#include "DocumentTestSupport.h"

namespace {

using ControllerTest = DocumentFixture;

TEST_F(ControllerTest, ConstructionBecomesDelegateAndInstallsPresetsInOrder) {
    EXPECT_EQ(tintaglow->delegate(), &app->renderer());
    EXPECT_EQ(antique->delegate(), &app->renderer());
    ASSERT_EQ(tintaglow->callsNamed("duplicatePresets").size(), 1u);
    ASSERT_EQ(antique->callsNamed("duplicatePresets").size(), 1u);
    EXPECT_EQ(app->panes().getEffectList(), (std::vector<GenericEffectController*>{tintaglow, antique}));
    EXPECT_EQ(doc().currentEffect, 0);
    EXPECT_EQ(doc().origPhoto, nullptr);
}

TEST_F(ControllerTest, DefaultEffectsAreTintaglowThenAntique) {
    HeadlessApplicationHost otherHost;
    ApplicationController real(otherHost, *platform);
    const auto effects = real.panes().getEffectList();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->getEffectName(), "Tintaglow");
    EXPECT_EQ(effects[1]->getEffectName(), "Antique Photo");
    EXPECT_EQ(effects[0]->delegate(), &real.renderer());
    EXPECT_EQ(effects[1]->delegate(), &real.renderer());
}

TEST_F(ControllerTest, StartUpInstallsPanelsAndShowsPresetsLater) {
    app->applicationDidFinishLaunching();
    EXPECT_EQ(doc().currentEffect, 0);
    EXPECT_EQ(antique->callsNamed("DeleteCachedData").size(), 1u);
    EXPECT_TRUE(tintaglow->callsNamed("DeleteCachedData").empty());
    EXPECT_EQ(host->panelInstalls, 1);

    platform->advanceClock(0.12);
    platform->runPending();
    EXPECT_FALSE(host->visiblePane.has_value());
    platform->advanceClock(0.005);
    platform->runPending();
    EXPECT_EQ(host->visiblePane, TgPane::Presets);
    EXPECT_EQ(host->image(), nullptr) << "no photograph at start";
}

TEST_F(ControllerTest, DeferredStepsOfEveryPartDoNothingOnceTheControllerIsGone) {
    // One step pending from each part that defers: start-up (the preset
    // pane), intake (the preparation), the render driver (a closed panel's
    // redraw) and the export (the save panel).
    app->applicationDidFinishLaunching();
    ASSERT_TRUE(app->intake().loadImage(writePhoto("a.png", 40, 30)));
    app->renderer().closeControls(tintaglow);
    ASSERT_TRUE(app->exporter().beginSavePhoto());
    app->exporter().adoptHiResForSave(MakePhoto(4, 3));
    ASSERT_GE(platform->pendingCount(), 4u);

    app.reset();
    platform->runUntilIdle();
    EXPECT_EQ(platform->pendingCount(), 0u);
    EXPECT_FALSE(host->visiblePane.has_value());
    EXPECT_EQ(host->imageChanges, 0);
    EXPECT_TRUE(host->savePanelRequests.empty());
    EXPECT_TRUE(host->errors.empty());
}

} // namespace
