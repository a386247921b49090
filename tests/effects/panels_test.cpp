// SPDX-License-Identifier: GPL-3.0-or-later
// Panel refresh through the platform's panels: what each operation shows.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "Tintaglow.h"

#include <map>

namespace {

// Stands in for a real panel by keeping the last value set for each control name, so a name absent
// from a map was never set. The sub-panels are plain PlatformPanels and record nothing here: the
// tests find the lists and chips of the other panes on the main panel, because the effect
// addresses all controls through it.
class RecordingPanel : public PlatformPanel {
public:
    void setControlValue(const std::string& control, double value) override { values[control] = value; }
    void setControlColor(const std::string& control, const PlatformControlValue& c) override {
        colours[control] = c;
    }
    void setImageList(const std::string& control, const std::string& listName) override {
        lists[control] = listName;
    }
    PlatformPanel* subPanel(const std::string& name) override {
        return name == "effectView2" ? &view2 : &view3;
    }

    std::map<std::string, double> values;
    std::map<std::string, PlatformControlValue> colours;
    std::map<std::string, std::string> lists;
    PlatformPanel view2, view3;
};

class PanelPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    // The map owns the panel and the caller gets a bare pointer. A second load of the same name
    // would destroy the first panel and leave earlier pointers to it dangling, so the tests also
    // check the count.
    PlatformPanel* loadPanel(const std::string& name, PlatformPanelOwner*) override {
        ++loads;
        panels[name] = std::make_unique<RecordingPanel>();
        return panels[name].get();
    }
    void setColorPanelContinuous(bool continuous) override { colourPanelContinuous = continuous; }

    std::map<std::string, std::unique_ptr<RecordingPanel>> panels;
    int loads = 0;
    // Starts true, so a false value can only come from a call to setColorPanelContinuous.
    bool colourPanelContinuous = true;
};

class Panels : public HeadlessFixture {
protected:
    // The fixture sets itself up first, and only then does this platform take over as the current
    // one; in the other order the fixture's own platform could end up current and no panel would
    // be recorded.
    void SetUp() override {
        HeadlessFixture::SetUp();
        panelPlatform = std::make_unique<PanelPlatform>(root + "/settings");
        PlatformServices::setCurrent(panelPlatform.get());
    }
    std::unique_ptr<PanelPlatform> panelPlatform;
};

TEST_F(Panels, TintaglowShowsItsParametersPanelByPanel) {
    Tintaglow t;
    t.settings.strength = 0.3f;
    t.settings.paperColor = sx::Rgba(255, 51, 0, 255);
    PlatformPanel* main = t.loadEffectView();
    ASSERT_NE(main, nullptr);
    RecordingPanel& panel = *panelPlatform->panels.at("Tintaglow");
    EXPECT_EQ(main, &panel);
    // Settings are floats widened to double, so 0.3f and 0.9f must be written as floats here; 0.5
    // is the same in both. Comparing the whole map also shows that no other numeric control was
    // set.
    EXPECT_EQ(panel.values, (std::map<std::string, double>{{"strengthSlider", 0.3f},
                                                           {"imageFadeOutSlider", 0.5},
                                                           {"imageFadeSlider", 0.9f},
                                                           {"textureStrengthSlider", 0.5}}));
    EXPECT_FALSE(panelPlatform->colourPanelContinuous);
    // The default age colour is #AA8200FF, and 0xAA is 170.
    EXPECT_FLOAT_EQ(float(panel.colours.at("colorChip").red), 170.0f / 255.0f);
    EXPECT_TRUE(panel.lists.empty());

    EXPECT_EQ(t.loadEffectView2(), &panel.view2);
    EXPECT_EQ(panel.lists.at("backgroundList"), "Overlays");
    EXPECT_EQ(t.loadEffectView3(), &panel.view3);
    EXPECT_EQ(panel.lists.at("borderList"), "OldBorders");
    // The red byte was set to 51 above, and 51 / 255 is 0.2, so the chip shows the changed setting
    // rather than the default.
    EXPECT_FLOAT_EQ(float(panel.colours.at("paperColorChip").red), 0.2f);
    EXPECT_EQ(panelPlatform->loads, 1); // the resource is loaded once
}

TEST_F(Panels, AntiqueAlsoShowsMergeStyleAndPaperAge) {
    Antique a;
    a.loadEffectView();
    RecordingPanel& panel = *panelPlatform->panels.at("Antique");
    EXPECT_EQ(panel.values.at("mergeStyleSegment"), 1.0);
    EXPECT_EQ(panel.values.at("paperAgeStrengthSlider"), 0.5);
    EXPECT_TRUE(panel.lists.empty()); // each list is filled by the pane that shows it
    EXPECT_FLOAT_EQ(float(panel.colours.at("paperAgeColorChip").green), 130.0f / 255.0f);
    EXPECT_EQ(panel.colours.count("paperColorChip"), 0u); // only the border panel shows it
}

TEST_F(Panels, ResetShowsTheDefaultsOnTheMainPanel) {
    Tintaglow t;
    t.loadEffectView();
    t.settings.strength = 0.8f;
    t.panelAction("ResetEffect", {});
    EXPECT_EQ(panelPlatform->panels.at("Tintaglow")->values.at("strengthSlider"), 0.5);
}

} // namespace
