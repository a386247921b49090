// Panel actions and list choices: what each stores and which request follows.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "Tintaglow.h"

namespace {

PlatformControlValue number(double value) {
    PlatformControlValue v;
    v.number = value;
    return v;
}

PlatformControlValue colour(double red, double green, double blue, double alpha) {
    PlatformControlValue v;
    v.red = red;
    v.green = green;
    v.blue = blue;
    v.alpha = alpha;
    return v;
}

struct SliderCase {
    const char* action;
    float AgedPhotoEffect::*field;
};

class SliderActions : public HeadlessFixture, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderActions, StoreTheValueAsReportedAndRenderAtOnce) {
    Tintaglow effect;
    effect.setDelegate(delegate.get());
    effect.panelAction(GetParam().action, number(1.75)); // not clamped
    EXPECT_EQ(effect.*(GetParam().field), 1.75f);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"renderControls"});
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderActions,
    ::testing::Values(SliderCase{"strengthSliderChangedValue", &AgedPhotoEffect::strength},
                      SliderCase{"imageFadeOutSliderChangedValue", &AgedPhotoEffect::imageFadeOut},
                      SliderCase{"imageFadeSliderChangedValue", &AgedPhotoEffect::imageFade},
                      SliderCase{"textureStrengthSliderChanged", &AgedPhotoEffect::textureStrength},
                      SliderCase{"paperAgeStrengthSliderChanged", &AgedPhotoEffect::paperStrength}),
    [](const auto& info) { return std::string(info.param.action); });

using Handlers = HeadlessFixture;

TEST_F(Handlers, ActionsThatDoNothing) {
    Tintaglow t;
    t.setDelegate(delegate.get());
    t.outlineStrengthSliderChangedValue(0.9f);
    t.overlayStyleChanged();
    t.mergeStyleSegmentChanged(1); // Tintaglow's panel has no merge switch
    t.panelAction("noSuchAction", number(1));
    EXPECT_EQ(t.outlineStrength, 0.25f);
    EXPECT_EQ(t.mergeStyle, 0);
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(Handlers, AntiqueMergeStyleAndPaperAgeRender) {
    Antique a;
    a.setDelegate(delegate.get());
    a.panelAction("mergeStyleSegmentChanged", number(0));
    a.paperAgeNewStrengthSliderChanged(0.2f);
    a.panelAction("paperAgeColorChipPressed", colour(1, 0.5, 0, 1));
    EXPECT_EQ(a.mergeStyle, 0);
    EXPECT_EQ(a.paperAge, 0.2f);
    EXPECT_EQ(a.paperAgeColor, SxRgba(255, 255, 127, 0));
    EXPECT_EQ(delegate->log.size(), 3u);
}

TEST_F(Handlers, ChipColoursAreTruncatedTimes255) {
    Tintaglow t;
    t.setDelegate(delegate.get());
    t.colorChipPressed(colour(0.2, 1.0, 0.0, 0.5));
    EXPECT_EQ(t.ageColor, SxRgba(127, 51, 255, 0));
    t.paperColorChipPressed(colour(-0.5, 2.0, 0.999, 1.0)); // out of range clamps
    EXPECT_EQ(t.paperColor, SxRgba(255, 0, 255, 254));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"renderControls", "renderControls"}));
}

TEST_F(Handlers, ResetRestoresDefaultsWithoutRenderingOkAndCancelAsk) {
    Antique a;
    a.setDelegate(delegate.get());
    a.strength = 0.1f;
    a.borderFileName = "frame.png";
    a.panelAction("ResetEffect", {});
    EXPECT_EQ(a.strength, 0.5f);
    EXPECT_FALSE(a.borderFileName);
    EXPECT_TRUE(delegate->log.empty());
    a.panelAction("okButton", {});
    a.panelAction("cancelButton", {});
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"closeControls", "cancelControls"}));
}

// Which list names stand for "no image". Both effects' background lists show
// one folder, so both of its "none" names clear the background in both.
struct NoneCase {
    const char* name;
    const char* list;
    const char* title;
    bool clears;
};

class NoneEntries : public HeadlessFixture, public ::testing::WithParamInterface<NoneCase> {};

TEST_P(NoneEntries, ClearTheNameOrKeepIt) {
    Tintaglow t;
    Antique a;
    for (AgedPhotoEffect* effect : {static_cast<AgedPhotoEffect*>(&t), static_cast<AgedPhotoEffect*>(&a)}) {
        effect->borderFileName = "frame.png";
        effect->imageSelected(GetParam().list, GetParam().title);
        const auto& name = std::string(GetParam().list) == kBackgroundListName ? effect->backGroundFileName
                                                                               : effect->borderFileName;
        if (GetParam().clears) {
            EXPECT_FALSE(name) << effect->getEffectName();
        } else {
            ASSERT_TRUE(name) << effect->getEffectName();
            EXPECT_EQ(*name, GetParam().title);
        }
    }
}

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
    t.imageSelected(kBackgroundListName, "missing.png");
    EXPECT_EQ(t.backGroundFileName.value(), "missing.png"); // the name stays though nothing loaded
    EXPECT_EQ(t.backgroundImage, nullptr);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"closeControls"});
    platform->advanceClock(0.1);
    platform->runPending();
    EXPECT_TRUE(delegate->renderTimes.empty());
    platform->runUntilIdle();
    EXPECT_EQ(delegate->renderTimes, std::vector<double>{0.125});
}

} // namespace
