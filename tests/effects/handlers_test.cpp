// SPDX-License-Identifier: GPL-3.0-or-later
// Panel actions and list choices: what each stores and which request follows.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "Tintaglow.h"

namespace {

// Builds what a slider or segment reports; the colour components keep their defaults.
PlatformControlValue number(double value) {
    PlatformControlValue v;
    v.number = value;
    return v;
}

// Components come in the order red, green, blue, alpha, whereas sx::Rgba in the expected settings
// takes alpha first.
PlatformControlValue colour(double red, double green, double blue, double alpha) {
    PlatformControlValue v;
    v.red = red;
    v.green = green;
    v.blue = blue;
    v.alpha = alpha;
    return v;
}

// Every control the panels report, by name: the value lands in the field
// the parameter table binds to it, unscaled, and the preview renders at once.
struct ControlCase {
    // Also serves as the test's name suffix, so it must be unique among the cases and hold only
    // characters allowed in a test name.
    const char* control;
    EffectKind kind;
    PlatformControlValue value;
    // Gets a copy of the settings from before the change and alters one field. Comparing the whole
    // struct with the result also catches a value that lands in a second field.
    AgedPhotoSettings (*expected)(AgedPhotoSettings); // the settings after the change
};

class ControlChanges : public HeadlessFixture, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlChanges, StoreTheValueInItsFieldAndRenderAtOnce) {
    Tintaglow t;
    Antique a;
    // The two effects are sibling types, so one arm is cast to their base; without the cast the
    // conditional has no common type to bind to.
    AgedPhotoEffect& effect = GetParam().kind == EffectKind::Tintaglow ? static_cast<AgedPhotoEffect&>(t) : a;
    effect.setDelegate(delegate.get());
    const AgedPhotoSettings before = effect.settings;
    effect.controlChanged(GetParam().control, GetParam().value);
    EXPECT_EQ(effect.settings, GetParam().expected(before));
    // An immediate render logs renderControls; the delayed one, used by OK and the lists, would
    // log closeControls instead.
    EXPECT_EQ(delegate->log, std::vector<std::string>{"renderControls"});
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlChanges,
    ::testing::Values(
        ControlCase{"strengthSlider", EffectKind::Tintaglow, number(1.75), // not clamped
                    [](AgedPhotoSettings s) { return s.strength = 1.75f, s; }},
        ControlCase{"imageFadeOutSlider", EffectKind::Tintaglow, number(0.1),
                    [](AgedPhotoSettings s) { return s.imageFadeOut = 0.1f, s; }},
        ControlCase{"imageFadeSlider", EffectKind::Antique, number(0.3),
                    [](AgedPhotoSettings s) { return s.imageFade = 0.3f, s; }},
        ControlCase{"textureStrengthSlider", EffectKind::Tintaglow, number(0.6),
                    [](AgedPhotoSettings s) { return s.textureStrength = 0.6f, s; }},
        // The Antique slider of this name ages the paper; it never touched paperStrength.
        ControlCase{"paperAgeStrengthSlider", EffectKind::Antique, number(0.2),
                    [](AgedPhotoSettings s) { return s.paperAge = 0.2f, s; }},
        ControlCase{"mergeStyleSegment", EffectKind::Antique, number(0),
                    [](AgedPhotoSettings s) { return s.mergeStyle = 0, s; }},
        // Chip colours: each component times 255, truncated; out of range clamps.
        ControlCase{"colorChip", EffectKind::Tintaglow, colour(0.2, 1.0, 0.0, 0.5),
                    [](AgedPhotoSettings s) { return s.ageColor = sx::Rgba(127, 51, 255, 0), s; }},
        ControlCase{"paperColorChip", EffectKind::Tintaglow, colour(-0.5, 2.0, 0.999, 1.0),
                    [](AgedPhotoSettings s) { return s.paperColor = sx::Rgba(255, 0, 255, 254), s; }},
        ControlCase{"paperAgeColorChip", EffectKind::Antique, colour(1, 0.5, 0, 1),
                    [](AgedPhotoSettings s) { return s.paperAgeColor = sx::Rgba(255, 255, 127, 0), s; }}),
    [](const auto& info) { return std::string(info.param.control); });

using Handlers = HeadlessFixture;

TEST_F(Handlers, ControlsAnEffectDoesNotHaveChangeNothing) {
    Tintaglow t;
    t.setDelegate(delegate.get());
    const AgedPhotoSettings before = t.settings;
    t.controlChanged("mergeStyleSegment", number(1)); // Tintaglow's panel has no merge switch
    // Antique does have this slider, so the lookup must go by the kind of effect as well as by the
    // control's name.
    t.controlChanged("paperAgeStrengthSlider", number(0.9));
    t.controlChanged("backgroundList", number(1)); // lists report through imageSelected
    t.controlChanged("noSuchControl", number(1));
    t.panelAction("noSuchAction", number(1));
    EXPECT_EQ(t.settings, before);
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(Handlers, ResetRestoresDefaultsWithoutRenderingOkAndCancelAsk) {
    Antique a;
    a.setDelegate(delegate.get());
    // One plain number and one optional name are moved off their defaults, so the reset has to
    // restore both sorts of field.
    a.settings.strength = 0.1f;
    a.settings.borderFileName = "frame.png";
    a.panelAction("ResetEffect", {});
    EXPECT_EQ(a.settings.strength, 0.5f);
    EXPECT_FALSE(a.settings.borderFileName);
    EXPECT_TRUE(delegate->log.empty());
    a.panelAction("okButton", {});
    a.panelAction("cancelButton", {});
    // The reset left the log empty, so these two entries come from the buttons alone: OK takes the
    // delayed path, cancel its own request.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"closeControls", "cancelControls"}));
}

// Which list names stand for "no image". Both effects' background lists show
// one folder, so both of its "none" names clear the background in both.
struct NoneCase {
    const char* name;
    const char* list;
    // The file name the list reports as chosen, and the name expected in the settings when it is
    // kept.
    const char* title;
    bool clears;
};

class NoneEntries : public HeadlessFixture, public ::testing::WithParamInterface<NoneCase> {};

TEST_P(NoneEntries, ClearTheNameOrKeepIt) {
    Tintaglow t;
    Antique a;
    for (AgedPhotoEffect* effect : {static_cast<AgedPhotoEffect*>(&t), static_cast<AgedPhotoEffect*>(&a)}) {
        // A border is unset by default, so without this a border case that should clear the name
        // would pass even if nothing happened.
        effect->settings.borderFileName = "frame.png";
        effect->imageSelected(GetParam().list, GetParam().title);
        // Both arms are fields of one type, so the reference is bound to the live setting, not to
        // a copy. The std::string makes the comparison one of characters rather than of pointers.
        const auto& name = std::string(GetParam().list) == kBackgroundListName ? effect->settings.backGroundFileName
                                                                               : effect->settings.borderFileName;
        if (GetParam().clears) {
            EXPECT_FALSE(name) << effect->getEffectName();
        } else {
            ASSERT_TRUE(name) << effect->getEffectName();
            EXPECT_EQ(*name, GetParam().title);
        }
    }
}

// Letter case does not matter in the match, but the list does: "0a-none.png" clears the
// background, while for the border it is an ordinary file name and is kept.
INSTANTIATE_TEST_SUITE_P(
    Names, NoneEntries,
    ::testing::Values(NoneCase{"BackgroundZeroANone", kBackgroundListName, "0a-none.png", true},
                      NoneCase{"BackgroundANoneAnyCase", kBackgroundListName, "A-NONE.png", true},
                      NoneCase{"BackgroundTexture", kBackgroundListName, "grunge-05.png", false},
                      NoneCase{"BorderANone", kBorderListName, "a-None.PNG", true},
                      NoneCase{"BorderZeroANoneIsAName", kBorderListName, "0a-none.png", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Handlers, AListChoiceReRendersAfterAnEighthOfASecond) {
    Tintaglow t;
    t.setDelegate(delegate.get());
    // No such picture can be loaded, which separates the two results: the name is stored and the
    // image stays null.
    t.imageSelected(kBackgroundListName, "missing.png");
    EXPECT_EQ(t.settings.backGroundFileName.value(), "missing.png"); // the name stays though nothing loaded
    EXPECT_EQ(t.backgroundImage, nullptr);
    // The request is logged at once, though its render is only due at 0.125 s; at 0.1 s, below,
    // nothing has been rendered yet.
    EXPECT_EQ(delegate->log, std::vector<std::string>{"closeControls"});
    platform->advanceClock(0.1);
    platform->runPending();
    EXPECT_TRUE(delegate->renderTimes.empty());
    platform->runUntilIdle();
    EXPECT_EQ(delegate->renderTimes, std::vector<double>{0.125});
}

} // namespace
