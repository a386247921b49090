// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo through the application controller with the real effects
// and the shipped resources: every change of the look is one named step,
// undo brings back the very preview bytes the step started from, a held
// slider is one step, the history follows effect switches and belongs to the
// open photograph.
#include "Antique.h"
#include "ApplicationController.h"
#include "EffectColors.h"
#include "HeadlessApplicationHost.h"
#include "HeadlessPlatform.h"
#include "SxImageEncode.h"
#include "Tintaglow.h"
#include "platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The shipped resources the test launcher names, read before any test can
// point the variable elsewhere.
const std::string kShippedResources = [] {
    // An unset variable becomes an empty string here, since a std::string cannot be built from a
    // null pointer. SetUp then fails on the empty value instead of running without resources.
    const char* folder = std::getenv("TINTAGLOW_RESOURCES");
    return std::string(folder ? folder : "");
}();

// Stands for what a slider or a segment sends. The fields not set here keep their defaults.
PlatformControlValue Number(double number) {
    PlatformControlValue value;
    value.number = number;
    return value;
}

// Stands for what a colour chip sends: channels as fractions from 0 to 1, fully opaque.
PlatformControlValue Colour(double r, double g, double b) {
    PlatformControlValue value;
    value.red = r;
    value.green = g;
    value.blue = b;
    value.alpha = 1;
    return value;
}

// Returns a copy, so a snapshot taken before a step stays comparable after later renders have
// changed or replaced the preview. A null image gives an empty vector, so two missing previews
// would compare equal.
std::vector<uint8_t> Bytes(const sx::ImageRgbaBytes* image) {
    if (!image)
        return {};
    const auto* first = reinterpret_cast<const uint8_t*>(image->pixels);
    return std::vector<uint8_t>(first, first + image->pixelCount() * sizeof(sx::RgbaBytes));
}

// Each test gets its own folder, platform and controller, with one photograph already open and no
// step recorded. The members are public because the step table's lambdas and UseAntique are not
// members and reach the effects through an EditHistoryTest reference.
class EditHistoryTest : public testing::Test {
  public:
    void SetUp() override {
        ASSERT_FALSE(kShippedResources.empty());
        root = TgMakeTempFolder("history");
        ASSERT_FALSE(root.empty());
        // The environment is set before the platform and the controller are built, so whatever
        // they look up in it already names the shipped resources and the temporary folder.
        env.set("TINTAGLOW_RESOURCES", kShippedResources);
        env.set("XDG_DATA_HOME", root + "/data");
        env.set("XDG_CONFIG_HOME", root + "/config");
        env.set("HOME", root);
        platform = std::make_unique<HeadlessPlatform>(root + "/settings");
        // A fixed seed makes the Randomize case draw the same look on every run.
        platform->seedRandom(7);
        PlatformServices::setCurrent(platform.get());
        app = std::make_unique<ApplicationController>(host, *platform);
        app->applicationDidFinishLaunching();
        // These casts are unchecked. They rely on the default effect list holding Tintaglow at
        // index 0 and Antique at index 1, the same indices that presetSelected takes.
        tintaglow = static_cast<Tintaglow*>(app->panes().getEffectList()[0]);
        antique = static_cast<Antique*>(app->panes().getEffectList()[1]);
        open(writePhoto("photo.png", 96, 64));
    }
    void TearDown() override {
        // The controller goes first, because it was built on the platform and must not outlive its
        // being current. The tintaglow and antique pointers dangle from here on.
        app.reset();
        PlatformServices::setCurrent(nullptr);
        TgRemoveFolder(root);
    }

    // At 96 x 64 the varying channels reach 190, 189 and 158, so none wraps past 255 and the
    // picture is a smooth gradient. The write is checked with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    std::string writePhoto(const std::string& name, int w, int h) {
        sx::ImageRgbaBytes image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sx::ImageRow(&image, y)[x] = sx::Rgba(255, uint8_t(x * 2), uint8_t(y * 3), uint8_t(x + y));
        const std::string path = root + "/" + name;
        EXPECT_TRUE(sx::WritePNG(&image, path));
        return path;
    }
    // Loading only begins the work; the preview appears once the main loop has run the deferred
    // steps. A failed ASSERT leaves this helper but not its caller.
    void open(const std::string& path) {
        ASSERT_TRUE(app->intake().loadImage(path));
        platform->runUntilIdle();
        ASSERT_NE(app->document().previewImage, nullptr);
    }
    // The preview once every render that fell due has run.
    std::vector<uint8_t> preview() {
        platform->runUntilIdle();
        return Bytes(app->document().previewImage.get());
    }
    // The cast gives null if the current effect is not an AgedPhotoEffect; the callers dereference
    // the result without a check.
    AgedPhotoEffect* current() { return dynamic_cast<AgedPhotoEffect*>(app->renderer().currentEffectController()); }
    EditHistory& history() { return app->history(); }

    ScopedEnv env;
    std::string root;
    std::unique_ptr<HeadlessPlatform> platform;
    // Declared before app, so it is destroyed after the controller that refers to it.
    HeadlessApplicationHost host;
    std::unique_ptr<ApplicationController> app;
    Tintaglow* tintaglow = nullptr;
    Antique* antique = nullptr;
};

// One row of the table: change must record exactly one step, named stepName, and must visibly
// alter the preview. A null before means that the step starts from the freshly opened photograph.
struct StepCase {
    const char* name;
    std::function<void(EditHistoryTest&)> before; // sets the scene, may record steps
    std::function<void(EditHistoryTest&)> change; // the step
    const char* stepName;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class EditHistorySteps : public EditHistoryTest, public testing::WithParamInterface<StepCase> {};

// Takes the preview bytes, the effect kind and the settings on both sides of the change, then
// expects undo to restore the first set and redo the second. Comparing settings alone would miss a
// stale render, and comparing bytes alone would miss a wrong setting that happens not to show.
TEST_P(EditHistorySteps, EachChangeIsOneNamedStepAndUndoGivesBackTheSamePreview) {
    const StepCase& c = GetParam();
    // Calling an empty std::function throws, so rows without a scene are skipped here.
    if (c.before)
        c.before(*this);
    const std::vector<uint8_t> start = preview();
    const EffectKind startKind = current()->kind();
    const AgedPhotoSettings startSettings = current()->settings;
    // Counted relative to the scene, which may have recorded steps itself: in the MergeStyle case
    // the switch to Antique is already one step, so the change must make it two.
    const size_t stepsBefore = history().steps().steps().size();

    c.change(*this);
    const std::vector<uint8_t> changed = preview();
    // An ASSERT, because with any other count the undo below would not be undoing the step under
    // test.
    ASSERT_EQ(history().steps().steps().size(), stepsBefore + 1);
    EXPECT_EQ(history().undoName(), c.stepName);
    EXPECT_NE(changed, start) << "the step changed the picture";
    const EffectKind changedKind = current()->kind();
    const AgedPhotoSettings changedSettings = current()->settings;

    history().undo();
    EXPECT_EQ(current()->kind(), startKind);
    EXPECT_EQ(current()->settings, startSettings);
    EXPECT_TRUE(preview() == start) << "undo shows the very bytes the step started from";
    EXPECT_EQ(history().redoName(), c.stepName);

    history().redo();
    EXPECT_EQ(current()->kind(), changedKind);
    EXPECT_EQ(current()->settings, changedSettings);
    EXPECT_TRUE(preview() == changed);
    EXPECT_EQ(history().steps().steps().size(), stepsBefore + 1) << "applying records nothing";
}

// An empty preset name picks the effect itself. This serves both as the scene for the Antique
// controls and as the step of the EffectChange case.
void UseAntique(EditHistoryTest& t) {
    t.app->panes().presetSelected("", 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EditHistorySteps,
    testing::Values(
        StepCase{"Slider", nullptr,
                 [](EditHistoryTest& t) {
                     // The values in this table must differ from what the scene already shows; an
                     // unchanged look records no step and would fail the count.
                     t.tintaglow->controlChanged("strengthSlider", Number(0.9));
                 },
                 "Tint strength"},
        StepCase{"ColourChip", nullptr,
                 [](EditHistoryTest& t) {
                     t.tintaglow->controlChanged("colorChip", Colour(0.2, 0.5, 0.9));
                 },
                 "Tint colour"},
        StepCase{"MergeStyle", UseAntique,
                 [](EditHistoryTest& t) {
                     t.antique->controlChanged("mergeStyleSegment", Number(0));
                 },
                 "Photo on paper"},
        StepCase{"PaperAgeColour", UseAntique,
                 [](EditHistoryTest& t) {
                     t.antique->controlChanged("paperAgeColorChip",
                                                                            Colour(0.1, 0.6, 0.3));
                 },
                 "Paper-age colour"},
        StepCase{"Texture", nullptr,
                 [](EditHistoryTest& t) {
                     t.tintaglow->imageSelected(kBackgroundListName, "crackle.jpg");
                 },
                 "Paper texture"},
        StepCase{"Border", nullptr,
                 [](EditHistoryTest& t) {
                     t.tintaglow->imageSelected(kBorderListName,
                                                                           "rounded-corners.png");
                 },
                 "Border"},
        StepCase{"Preset", nullptr,
                 [](EditHistoryTest& t) {
                     t.app->panes().presetSelected("Cyanotype", 0);
                 },
                 "Preset"},
        StepCase{"PresetOfTheOtherEffect", nullptr,
                 [](EditHistoryTest& t) {
                     // Switches the effect and loads a preset at once, yet must count as a single
                     // step, named after the preset and not after the switch.
                     t.app->panes().presetSelected("Cabinet Card", 1);
                 },
                 "Preset"},
        StepCase{"EffectChange", nullptr, UseAntique, "Effect Change"},
        StepCase{"Randomize", nullptr,
                 [](EditHistoryTest& t) { t.app->panes().randomPreset(); },
                 "Randomize"},
        StepCase{"Reset",
                 [](EditHistoryTest& t) {
                     // Moves the look away from the defaults first, so that the reset has
                     // something to change.
                     t.app->panes().presetSelected("Cyanotype", 0);
                 },
                 [](EditHistoryTest& t) {
                     t.tintaglow->panelAction("ResetEffect", {});
                 },
                 "Reset"},
        StepCase{"Cancel",
                 [](EditHistoryTest& t) {
                     // Cancelling does not erase the slider's step but adds one of its own: one
                     // step before, two after. Undoing it brings the faded look back.
                     t.app->panes().effectControlsButton();
                     t.tintaglow->controlChanged("imageFadeOutSlider", Number(0.1));
                 },
                 [](EditHistoryTest& t) {
                     t.tintaglow->panelAction("cancelButton", {});
                 },
                 "Cancel"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(EditHistoryTest, ASliderHeldFromPressToReleaseIsOneStep) {
    const AgedPhotoSettings start = tintaglow->settings;
    history().hold();
    // Four values arrive but only the release records, so one undo must go from 0.8 straight back
    // to the start and not to 0.7.
    for (double value : {0.55, 0.6, 0.7, 0.8})
        tintaglow->controlChanged("strengthSlider", Number(value));
    EXPECT_FALSE(history().canUndo()) << "nothing is a step while the handle is held";
    history().release();
    ASSERT_EQ(history().steps().steps().size(), 1u);
    EXPECT_EQ(history().undoName(), "Tint strength");

    // A drag is finished: the next drag of the same slider is a step of its own.
    history().hold();
    // The clock has not moved since the first drag, so it is the release, not a pause, that keeps
    // the two drags from merging.
    tintaglow->controlChanged("strengthSlider", Number(0.3));
    history().release();
    EXPECT_EQ(history().steps().steps().size(), 2u);

    history().undo();
    history().undo();
    EXPECT_EQ(tintaglow->settings, start);
}

// The preset closes the unfinished drag as a step before recording its own, and the later release
// adds nothing. Undo therefore stops at the dragged look, which would be lost if both were
// recorded as one.
TEST_F(EditHistoryTest, AMenuCommandWhileASliderIsHeldIsAStepOfItsOwn) {
    history().hold();
    tintaglow->controlChanged("strengthSlider", Number(0.8));
    const AgedPhotoSettings dragged = tintaglow->settings;
    app->panes().presetSelected("Cyanotype", 0);
    history().release();
    ASSERT_EQ(history().steps().steps().size(), 2u);
    EXPECT_EQ(history().undoName(), "Preset");
    history().undo();
    EXPECT_EQ(tintaglow->settings, dragged);
    EXPECT_EQ(history().undoName(), "Tint strength");
}

// Changes of the same slider 0.3 seconds apart merge, while a gap of 2 seconds starts a new step.
TEST_F(EditHistoryTest, SliderStepsInQuickSuccessionMerge) {
    const AgedPhotoSettings start = tintaglow->settings;
    tintaglow->controlChanged("strengthSlider", Number(0.51));
    platform->advanceClock(0.3);
    tintaglow->controlChanged("strengthSlider", Number(0.52));
    platform->advanceClock(0.3);
    tintaglow->controlChanged("strengthSlider", Number(0.53));
    EXPECT_EQ(history().steps().steps().size(), 1u) << "arrow keys held down on one slider";
    const AgedPhotoSettings merged = tintaglow->settings;

    platform->advanceClock(2.0);
    tintaglow->controlChanged("strengthSlider", Number(0.54));
    // No time passes after the 0.54 change, so only the different slider separates the two. The
    // 0.2 and 0.3 then merge, giving 0.53, 0.54 and 0.3 as the three steps.
    tintaglow->controlChanged("imageFadeSlider", Number(0.2));
    tintaglow->controlChanged("imageFadeSlider", Number(0.3));
    EXPECT_EQ(history().steps().steps().size(), 3u) << "a pause or another slider starts a new step";

    // Colour chips and switches never merge: each choice is a step.
    tintaglow->controlChanged("colorChip", Colour(0.1, 0.2, 0.3));
    tintaglow->controlChanged("colorChip", Colour(0.3, 0.2, 0.1));
    EXPECT_EQ(history().steps().steps().size(), 5u);

    // Four of the five steps are undone: both colours, the fade and 0.54. What remains is the
    // first, merged step at 0.53.
    for (int i = 0; i < 4; ++i)
        history().undo();
    EXPECT_EQ(tintaglow->settings, merged);
    history().undo();
    EXPECT_EQ(tintaglow->settings, start);
}

// Only the first preset choice counts. Choosing it again, picking the texture already in use, and
// opening the controls to cancel or confirm them untouched must all leave the count at one.
TEST_F(EditHistoryTest, NothingChangedIsNoStep) {
    app->panes().presetSelected("Cyanotype", 0);
    app->panes().presetSelected("Cyanotype", 0);
    tintaglow->imageSelected(kBackgroundListName, *tintaglow->settings.backGroundFileName);
    app->panes().effectControlsButton();
    tintaglow->panelAction("cancelButton", {});
    tintaglow->panelAction("okButton", {});
    EXPECT_EQ(history().steps().steps().size(), 1u);
}

TEST_F(EditHistoryTest, TheHistoryFollowsEffectSwitchesAndBelongsToThePhotograph) {
    tintaglow->controlChanged("strengthSlider", Number(0.9));
    const AgedPhotoSettings tintaglowLook = tintaglow->settings;
    app->panes().presetSelected("", 1);
    antique->controlChanged("paperAgeStrengthSlider", Number(0.1));
    const AgedPhotoSettings antiqueLook = antique->settings;
    ASSERT_EQ(history().steps().steps().size(), 3u);

    // The three steps are the strength, the switch and the paper age. Two undos take back the last
    // two, so the strength of 0.9 must still be in place.
    history().undo();
    history().undo();
    EXPECT_EQ(app->document().currentEffect, 0) << "undoing the switch goes back to Tintaglow";
    EXPECT_EQ(tintaglow->settings, tintaglowLook);
    history().redo();
    history().redo();
    EXPECT_EQ(app->document().currentEffect, 1);
    EXPECT_EQ(antique->settings, antiqueLook);

    // Another effect's tile clears nothing: the history goes on.
    app->panes().presetSelected("", 0);
    EXPECT_EQ(history().steps().steps().size(), 4u);

    // Compared with a count taken just before, since earlier steps may have notified the host too.
    const int changesBefore = host.historyChanges;
    open(writePhoto("other.png", 40, 30));
    EXPECT_FALSE(history().canUndo()) << "another photograph starts a new history";
    EXPECT_FALSE(history().canRedo());
    EXPECT_GT(host.historyChanges, changesBefore) << "the Edit menu is told";
    tintaglow->controlChanged("strengthSlider", Number(0.2));
    history().undo();
    EXPECT_EQ(tintaglow->settings, DefaultSettings(EffectKind::Tintaglow))
        << "the first step of the new history starts from the look the photograph opened with";
}

TEST_F(EditHistoryTest, UndoWaitsForTheExport) {
    tintaglow->controlChanged("strengthSlider", Number(0.9));
    const AgedPhotoSettings changed = tintaglow->settings;
    // The main loop is not run after this, so the export is still under way when undo is called.
    // The refused undo must keep its step for later, not drop it.
    ASSERT_TRUE(app->exporter().beginSavePhoto());
    history().undo();
    EXPECT_EQ(tintaglow->settings, changed) << "the export reads the settings";
    EXPECT_TRUE(history().canUndo());
}

} // namespace
