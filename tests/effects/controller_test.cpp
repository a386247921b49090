// SPDX-License-Identifier: GPL-3.0-or-later
// The effect contract: what the base controller asks of the application,
// and when.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "SxFiles.h"
#include "Tintaglow.h"

namespace {

// The base class alone, as a concrete effect without overrides.
class BareEffect : public GenericEffectController {
public:
    BareEffect() : GenericEffectController("Bare") {}
    std::string getEffectName() override { return "Bare"; }
};

using ControllerTest = HeadlessFixture;

// The fixture has a delegate, but this effect is not given it, so each request has to be dropped
// rather than sent through a null pointer.
TEST_F(ControllerTest, WithoutADelegateRequestsDoNothing) {
    BareEffect effect;
    EXPECT_EQ(effect.delegate(), nullptr);
    effect.render();
    effect.handleOK();
    effect.handleCancel();
    effect.setActiveEffect();
    effect.loadEffectPresetData({"x"});
    // With a delegate, handleOK and loadEffectPresetData queue a delayed render; a count of zero
    // shows that without one no timer is started either.
    EXPECT_EQ(platform->pendingCount(), 0u);
}

TEST_F(ControllerTest, EachRequestSendsItsProtocolOperation) {
    BareEffect effect;
    effect.setDelegate(delegate.get());
    effect.render();
    effect.handleCancel();
    effect.setActiveEffect();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"renderControls", "cancelControls", "setActiveEffect"}));
}

TEST_F(ControllerTest, BaseRecordIsBaseDataAndLoadingItMakesTheEffectCurrentThenReRenders) {
    BareEffect effect;
    effect.setDelegate(delegate.get());
    EXPECT_EQ(effect.getEffectPresetForSave(), "Base Data");
    effect.loadEffectPresetData({"anything", "ignored"});
    // closeControls is the entry a delayed render leaves in the log, so the effect is made current
    // first and its render follows later.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"setActiveEffect", "closeControls"}));
}

// Each call keeps its own timer: the first is made at 0 s and falls due at 0.125 s, the second at
// 0.05 s and falls due at 0.175 s. The later call neither replaces nor postpones the earlier one.
TEST_F(ControllerTest, HandleOKReRendersAfterAnEighthOfASecondEachTime) {
    BareEffect effect;
    effect.setDelegate(delegate.get());
    effect.handleOK();
    platform->advanceClock(0.05);
    effect.handleOK();
    platform->advanceClock(0.074);
    platform->runPending();
    EXPECT_TRUE(delegate->renderTimes.empty()); // 0.124 s: not yet
    platform->advanceClock(0.001);
    platform->runPending();
    ASSERT_EQ(delegate->renderTimes.size(), 1u);
    // Runs the clock on to the remaining timer, so the second render is stamped 0.175 without
    // another advanceClock.
    platform->runUntilIdle();
    ASSERT_EQ(delegate->renderTimes.size(), 2u);
    EXPECT_DOUBLE_EQ(delegate->renderTimes[0], 0.125);
    EXPECT_DOUBLE_EQ(delegate->renderTimes[1], 0.175);
}

TEST_F(ControllerTest, HeadlessThereAreNoPanels) {
    Tintaglow tintaglow;
    Antique antique;
    // The casts give both elements one pointer type, which the loop needs to deduce the list.
    for (GenericEffectController* effect : {static_cast<GenericEffectController*>(&tintaglow),
                                            static_cast<GenericEffectController*>(&antique)}) {
        EXPECT_EQ(effect->loadEffectView(), nullptr);
        EXPECT_EQ(effect->loadEffectView2(), nullptr);
        EXPECT_EQ(effect->loadEffectView3(), nullptr);
        EXPECT_EQ(effect->view(), nullptr);
    }
    EXPECT_EQ(tintaglow.panelResource(), "Tintaglow");
    EXPECT_EQ(antique.panelResource(), "Antique");
    EXPECT_EQ(tintaglow.getEffectName(), "Tintaglow");
    EXPECT_EQ(antique.getEffectName(), "Antique Photo");
}

TEST_F(ControllerTest, PresetPreviewImageIsTheBundlePictureWhenPresent) {
    Tintaglow tintaglow;
    Antique antique;
    EXPECT_EQ(tintaglow.getPresetPreviewImage(), "");
    ASSERT_TRUE(sx::WriteFileAtomically(resources + "/Tintaglow.png", std::string("x")));
    // The same object now finds the picture, so its earlier empty answer was not kept. The content
    // is no image: only the file's presence counts here.
    EXPECT_EQ(tintaglow.getPresetPreviewImage(), resources + "/Tintaglow.png");
    EXPECT_EQ(antique.getPresetPreviewImage(), "");
}

} // namespace
