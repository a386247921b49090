// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' panel resources on the desktop: every control stores its
// value in the effect and asks for the right render, setting controls from
// the parameters fires nothing, and the panels find their panes.
#include "Antique.h"
#include "ColorChip.h"
#include "QtPanel.h"
#include "SegmentedSwitch.h"
#include "Tintaglow.h"
#include "panel_test_support.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QLabel>
#include <QSlider>

#include <functional>

namespace {

// Works the panel controls of both effects and checks what reaches their settings and which
// renders they ask for. A control is fetched by name after the effect's three views are loaded,
// which also brings the current settings into the controls. The tests then move, click or choose
// as a user would, and read back the settings and the counters of one delegate shared by both
// effects. Sliders, colours and the merge style ask for an immediate render, OK for a scheduled
// one, and Reset for none. Two parameterised suites repeat the slider and colour checks for each
// effect.
class EffectPanels : public testing::Test {
  protected:
    EffectPanels() {
        tintaglow.setDelegate(&delegate);
        antique.setDelegate(&delegate);
    }

    AgedPhotoEffect& effect(const std::string& name) {
        // The cast gives both branches a common type, as the two effect classes are not
        // convertible to each other. Any name other than "Tintaglow" selects Antique.
        return name == "Tintaglow" ? static_cast<AgedPhotoEffect&>(tintaglow) : antique;
    }
    // A control of the effect's panels, loaded and refreshed as the
    // application does it.
    template <class T> T* control(AgedPhotoEffect& owner, const std::string& name) {
        // A test may call this twice and go on using the first pointer, as the reset test does, so
        // loading again must keep the existing widgets.
        owner.loadEffectView();
        owner.loadEffectView2();
        owner.loadEffectView3();
        // The lookup goes through the main panel, yet also finds controls such as paperColorChip
        // that sit in another view. The result is null for a missing panel, a missing control or
        // one of another type, so one check in the test covers all three.
        auto* panel = dynamic_cast<QtPanel*>(owner.view());
        return panel ? qobject_cast<T*>(panel->control(name)) : nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the resources and the platform
    // exist before the effects and outlast them.
    TgTempResources resources;
    TgCurrentQtPlatform platform;
    Tintaglow tintaglow;
    Antique antique;
    TgRecordingDelegate delegate;
};

TEST_F(EffectPanels, EachEffectLoadsItsOwnThreeViews) {
    // The casts give the list a single element type, without which it could not be deduced.
    for (AgedPhotoEffect* owner :
         {static_cast<AgedPhotoEffect*>(&tintaglow), static_cast<AgedPhotoEffect*>(&antique)}) {
        QWidget* main = TgPanelWidget(owner->loadEffectView());
        QWidget* textures = TgPanelWidget(owner->loadEffectView2());
        QWidget* borders = TgPanelWidget(owner->loadEffectView3());
        ASSERT_TRUE(main && textures && borders);
        // Checked after all three loads: the second and third must not replace the main panel.
        EXPECT_EQ(main, TgPanelWidget(owner->view())) << "the main panel is the effect's view";
        EXPECT_EQ(main->objectName(), "effectView");
        EXPECT_TRUE(textures->findChild<QWidget*>("backgroundList"));
        EXPECT_TRUE(borders->findChild<QWidget*>("borderList"));
        EXPECT_TRUE(borders->findChild<QWidget*>("paperColorChip"));
    }
    // Each effect has widgets of its own, so moving a slider in one panel leaves the other's
    // alone.
    EXPECT_NE(TgPanelWidget(tintaglow.view()), TgPanelWidget(antique.view()));
    EXPECT_EQ(TgPanelWidget(tintaglow.view())->findChild<QSlider*>("paperAgeStrengthSlider"), nullptr);
    // An unknown panel name gives null.
    EXPECT_EQ(platform.platform().loadPanel("NoSuchPanel", &tintaglow), nullptr);
}

TEST_F(EffectPanels, EveryLabelledControlExplainsItself) {
    for (AgedPhotoEffect* owner :
         {static_cast<AgedPhotoEffect*>(&tintaglow), static_cast<AgedPhotoEffect*>(&antique)}) {
        owner->loadEffectView();
        auto* panel = dynamic_cast<QtPanel*>(owner->view());
        ASSERT_NE(panel, nullptr);
        // Only names that both effects have; the paper-age controls exist in Antique alone and
        // would fail for Tintaglow.
        for (const char* name :
             {"strengthSlider", "imageFadeOutSlider", "imageFadeSlider", "textureStrengthSlider", "colorChip",
              "paperColorChip", "resetButton", "okButton", "cancelButton"}) {
            QWidget* widget = panel->control(name);
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_FALSE(widget->toolTip().isEmpty()) << name;
        }
    }
}

struct SliderCase {
    const char* effect;
    const char* slider;
    // Reads the one setting the slider must change, so a slider wired to the wrong field fails its
    // case.
    std::function<float(AgedPhotoEffect&)> field;
};

// Found by the test framework through the struct's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << c.effect << " " << c.slider;
}

class SliderStores : public EffectPanels, public testing::WithParamInterface<SliderCase> {};

// The render counter runs on through the whole test: one for setValue, then one for each of the
// two moves, 3 in all.
TEST_P(SliderStores, PositionOverStepsAndRendersAtOnce) {
    AgedPhotoEffect& owner = effect(GetParam().effect);
    auto* slider = control<QSlider>(owner, GetParam().slider);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), kTgSliderSteps);
    EXPECT_TRUE(slider->hasTracking()) << "re-renders while dragged";

    slider->setValue(333);
    // Compared exactly, so the stored value must come from the same single-precision division.
    // Multiplying by 0.001f could differ in the last bit.
    EXPECT_EQ(GetParam().field(owner), 333 / 1000.0f) << "stored exactly as reported";
    EXPECT_EQ(delegate.counts->immediate, 1);
    EXPECT_EQ(delegate.counts->scheduled, 0);

    // A drag reports every move.
    slider->setSliderDown(true);
    // With tracking on, each new position is reported while the slider is still held down.
    slider->setSliderPosition(10);
    slider->setSliderPosition(1000);
    // Letting go adds no render, since the value already stands at 1000.
    slider->setSliderDown(false);
    EXPECT_EQ(GetParam().field(owner), 1.0f);
    EXPECT_EQ(delegate.counts->immediate, 3);

    // The label showing a slider's value is named after the slider with "Value" appended; 1000 of
    // 1000 steps reads "100 %".
    auto* shown = dynamic_cast<QtPanel*>(owner.view())->control(std::string(GetParam().slider) + "Value");
    ASSERT_TRUE(qobject_cast<QLabel*>(shown));
    EXPECT_EQ(qobject_cast<QLabel*>(shown)->text(), "100 %");
}

INSTANTIATE_TEST_SUITE_P(
    BothEffects, SliderStores,
    testing::Values(
        SliderCase{"Tintaglow", "strengthSlider", [](AgedPhotoEffect& e) { return e.settings.strength; }},
        SliderCase{"Tintaglow", "imageFadeOutSlider", [](AgedPhotoEffect& e) { return e.settings.imageFadeOut; }},
        SliderCase{"Tintaglow", "imageFadeSlider", [](AgedPhotoEffect& e) { return e.settings.imageFade; }},
        SliderCase{"Tintaglow", "textureStrengthSlider",
                   [](AgedPhotoEffect& e) { return e.settings.textureStrength; }},
        SliderCase{"Antique", "strengthSlider", [](AgedPhotoEffect& e) { return e.settings.strength; }},
        SliderCase{"Antique", "imageFadeOutSlider", [](AgedPhotoEffect& e) { return e.settings.imageFadeOut; }},
        SliderCase{"Antique", "imageFadeSlider", [](AgedPhotoEffect& e) { return e.settings.imageFade; }},
        SliderCase{"Antique", "textureStrengthSlider", [](AgedPhotoEffect& e) { return e.settings.textureStrength; }},
        // The paper-age slider sets paperAge, not paperStrength.
        SliderCase{"Antique", "paperAgeStrengthSlider",
                   [](AgedPhotoEffect& e) { return e.settings.paperAge; }}),
    [](const testing::TestParamInfo<SliderCase>& info) {
        // Both parts are needed: strengthSlider, for one, occurs under both effects, and test
        // names must be unique.
        return std::string(info.param.effect) + "_" + info.param.slider;
    });

struct ChipCase {
    const char* effect;
    const char* chip;
    // Returns a copy of the stored colour, read after the chip has reported.
    std::function<sx::RgbaBytes(AgedPhotoEffect&)> field;
};

void PrintTo(const ChipCase& c, std::ostream* os) {
    *os << c.effect << " " << c.chip;
}

class ChipStores : public EffectPanels, public testing::WithParamInterface<ChipCase> {};

// One half tells truncation from rounding: 0.5 * 255 = 127.5 is stored as 127, where rounding
// would give 128. Alpha and green both use it, while red and blue cover the two ends of the range.
TEST_P(ChipStores, ChosenColourTruncatedToBytesAndRendersAtOnce) {
    AgedPhotoEffect& owner = effect(GetParam().effect);
    auto* chip = control<ColorChip>(owner, GetParam().chip);
    ASSERT_NE(chip, nullptr);

    // Given straight to the chip; the way through the dialog has a test of its own below.
    chip->chooseColor(QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.5f));
    const sx::RgbaBytes stored = GetParam().field(owner);
    EXPECT_EQ(stored.alpha, 127) << "0.5 x 255 truncates to 127";
    EXPECT_EQ(stored.red, 255);
    EXPECT_EQ(stored.green, 127);
    EXPECT_EQ(stored.blue, 0);
    EXPECT_EQ(delegate.counts->immediate, 1);
    EXPECT_EQ(delegate.counts->scheduled, 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothEffects, ChipStores,
    testing::Values(ChipCase{"Tintaglow", "colorChip", [](AgedPhotoEffect& e) { return e.settings.ageColor; }},
                    ChipCase{"Tintaglow", "paperColorChip", [](AgedPhotoEffect& e) { return e.settings.paperColor; }},
                    ChipCase{"Antique", "colorChip", [](AgedPhotoEffect& e) { return e.settings.ageColor; }},
                    ChipCase{"Antique", "paperColorChip", [](AgedPhotoEffect& e) { return e.settings.paperColor; }},
                    ChipCase{"Antique", "paperAgeColorChip",
                             [](AgedPhotoEffect& e) { return e.settings.paperAgeColor; }}),
    [](const testing::TestParamInfo<ChipCase>& info) {
        return std::string(info.param.effect) + "_" + info.param.chip;
    });

TEST_F(EffectPanels, ChipOpensTheSharedDialogWhichReportsOnlyWhenConfirmed) {
    auto* chip = control<ColorChip>(tintaglow, "colorChip");
    ASSERT_NE(chip, nullptr);
    // In continuous mode the dialog would report every colour tried on the way, and each would
    // cost a render.
    EXPECT_FALSE(TgSharedColorDialogIsContinuous()) << "loadEffectView makes it non-continuous";
    chip->click();
    QColorDialog* dialog = TgSharedColorDialog();
    ASSERT_TRUE(dialog->isVisible());
    // The dialog is shared, so it has to know which chip its colour goes to.
    EXPECT_EQ(TgSharedColorDialogTarget(), chip);
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(dialog->currentColor(), QColor(170, 130, 0)) << "starts from the chip's colour";

    dialog->setCurrentColor(QColor(10, 20, 30, 255));
    EXPECT_EQ(delegate.counts->immediate, 0) << "nothing while the user is still choosing";
    // Confirming stores the colour, updates the chip and asks for exactly one render.
    dialog->accept();
    EXPECT_EQ(delegate.counts->immediate, 1);
    // sx::Rgba takes alpha first, QColor takes it last: (255, 10, 20, 30) here is the opaque (10,
    // 20, 30) below.
    EXPECT_EQ(tintaglow.settings.ageColor, sx::Rgba(255, 10, 20, 30));
    EXPECT_EQ(chip->color(), QColor(10, 20, 30));

    // The same dialog serves the next chip.
    auto* paper = control<ColorChip>(tintaglow, "paperColorChip");
    // Clicking another chip redirects the open dialog's target instead of making a second dialog.
    paper->click();
    EXPECT_EQ(TgSharedColorDialog(), dialog);
    EXPECT_EQ(TgSharedColorDialogTarget(), paper);
    // Closes the dialog, so it is not left open on a chip whose effect ends with this test.
    dialog->reject();
}

TEST_F(EffectPanels, MergeStyleSwitchStoresTheSegmentInAntiqueOnly) {
    auto* segments = control<SegmentedSwitch>(antique, "mergeStyleSegment");
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(segments->segmentCount(), 2);
    // Nothing has been clicked yet, so the selection can only come from the effect's starting
    // settings.
    EXPECT_EQ(segments->selectedSegment(), DefaultSettings(EffectKind::Antique).mergeStyle);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(segments->segmentButton(i)->text().isEmpty());
        EXPECT_FALSE(segments->segmentButton(i)->toolTip().isEmpty());
    }
    // The segment's index is the value stored, and each click asks for one render.
    segments->segmentButton(0)->click();
    EXPECT_EQ(antique.settings.mergeStyle, 0);
    EXPECT_EQ(delegate.counts->immediate, 1);
    segments->segmentButton(1)->click();
    EXPECT_EQ(antique.settings.mergeStyle, 1);
    EXPECT_EQ(delegate.counts->immediate, 2);
}

TEST_F(EffectPanels, RefreshSetsControlsFromParametersWithoutFiringThem) {
    antique.settings.strength = 0.25f;
    antique.settings.paperAge = 0.75f;
    antique.settings.mergeStyle = 0;
    antique.settings.ageColor = sx::Rgba(127, 1, 2, 3);
    antique.settings.paperColor = sx::Rgba(255, 200, 100, 50);
    // This call loads the views, which is when the settings changed above reach the controls.
    auto* strength = control<QSlider>(antique, "strengthSlider");
    auto* panel = dynamic_cast<QtPanel*>(antique.view());
    ASSERT_NE(strength, nullptr);
    // 0.25 over 1000 steps is position 250, and the label shows the same value as a percentage.
    EXPECT_EQ(strength->value(), 250);
    EXPECT_EQ(qobject_cast<QLabel*>(panel->control("strengthSliderValue"))->text(), "25 %");
    EXPECT_EQ(qobject_cast<QSlider*>(panel->control("paperAgeStrengthSlider"))->value(), 750);
    EXPECT_EQ(qobject_cast<SegmentedSwitch*>(panel->control("mergeStyleSegment"))->selectedSegment(), 0);
    // The alpha of 127 must survive the conversion. The paper colour below is opaque, which QColor
    // assumes when no alpha is given.
    EXPECT_EQ(qobject_cast<ColorChip*>(panel->control("colorChip"))->color(), QColor(1, 2, 3, 127));
    EXPECT_EQ(qobject_cast<ColorChip*>(panel->control("paperColorChip"))->color(), QColor(200, 100, 50));
    // A control that fired while being set would have counted a render here.
    EXPECT_EQ(delegate.counts->immediate, 0);
    EXPECT_EQ(delegate.counts->scheduled, 0);
    EXPECT_EQ(antique.settings.strength, 0.25f) << "unchanged by showing it";
}

// Reset changes the stored values and the controls but leaves the picture as it was until some
// later render.
TEST_F(EffectPanels, ResetShowsDefaultsWithoutRendering) {
    auto* strength = control<QSlider>(tintaglow, "strengthSlider");
    auto* reset = control<QAbstractButton>(tintaglow, "resetButton");
    ASSERT_TRUE(strength && reset);
    // Moves the strength off its default so the reset has something to undo. The one render
    // counted here must still be the only one afterwards.
    strength->setValue(900);
    ASSERT_EQ(delegate.counts->immediate, 1);

    reset->click();
    EXPECT_EQ(tintaglow.settings.strength, 0.5f);
    EXPECT_EQ(strength->value(), 500);
    EXPECT_EQ(delegate.counts->immediate, 1);
    EXPECT_EQ(delegate.counts->scheduled, 0);
}

// Scheduled counts the requests, deferred the renders that have actually followed from them.
TEST_F(EffectPanels, OkRendersLaterAndCancelNotAtAll) {
    auto* ok = control<QAbstractButton>(antique, "okButton");
    auto* cancel = control<QAbstractButton>(antique, "cancelButton");
    ASSERT_TRUE(ok && cancel);
    // Cancel comes first because the counters add up: scheduled still at 0 shows that it asked for
    // nothing.
    cancel->click();
    EXPECT_EQ(delegate.counts->cancels, 1);
    EXPECT_EQ(delegate.counts->scheduled, 0);

    ok->click();
    EXPECT_EQ(delegate.counts->scheduled, 1);
    EXPECT_EQ(delegate.counts->deferred, 0) << "not before the current event ends";
    EXPECT_EQ(delegate.counts->immediate, 0);
    // The click only leaves a request behind; the render comes once the test waits and pending
    // work gets its turn.
    EXPECT_TRUE(delegate.waitForDeferredRenders());
    EXPECT_EQ(delegate.counts->deferred, 1);
}

} // namespace
