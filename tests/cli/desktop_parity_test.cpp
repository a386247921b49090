// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's full-resolution output is the desktop's export of the
// same photograph with the same settings, byte for byte: here the desktop's
// road is driven directly (panel actions, a background choice, the Save
// button and its save panel) and compared with the binary's file.
#include "CliTestSupport.h"

#include "Antique.h"
#include "ApplicationController.h"
#include "HeadlessApplicationHost.h"
#include "HeadlessPlatform.h"

#include <cstdlib>

namespace {

// Points the user folders at the fixture's while it lives.
class UserFolders {
  public:
    explicit UserFolders(const std::string& root) {
        for (const auto& [name, folder] : {std::pair<const char*, const char*>{"XDG_DATA_HOME", "data"},
                                           {"XDG_CONFIG_HOME", "config"},
                                           {"HOME", "home"}}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, sx::PathJoin(root, folder).c_str(), 1);
        }
    }
    ~UserFolders() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

PlatformControlValue Colour(double r, double g, double b) {
    PlatformControlValue v;
    v.red = r;
    v.green = g;
    v.blue = b;
    v.alpha = 1.0;
    return v;
}

class DesktopParityTest : public CliTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DesktopParityTest, FullResolutionOutputIsTheDesktopsExport) {
    const std::string output = GetParam();
    writePhoto("photo.jpg", 90, 60);
    {
        UserFolders folders(root);
        HeadlessPlatform platform(path("config/settings"));
        PlatformServices::setCurrent(&platform);
        HeadlessApplicationHost host;
        {
            ApplicationController app(host, platform);
            app.applicationDidFinishLaunching();
            platform.runUntilIdle();
            // The user picks Antique, moves its controls and chooses a texture and border.
            auto* antique = static_cast<Antique*>(app.panes().getEffectList()[1]);
            app.renderer().setActiveEffect(antique);
            antique->controlChanged("strengthSlider", PlatformControlValue{0.8});
            antique->controlChanged("paperAgeStrengthSlider", PlatformControlValue{0.3});
            antique->controlChanged("mergeStyleSegment", PlatformControlValue{0});
            antique->controlChanged("colorChip", Colour(0.4, 0.3, 0.2));
            antique->imageSelected(kBackgroundListName, "crackle.jpg");
            antique->imageSelected(kBorderListName, "rounded-corners.png");
            ASSERT_TRUE(app.intake().loadImage(path("photo.jpg")));
            platform.runUntilIdle();
            host.savePanelAnswers = {path("desktop-" + output)};
            app.exporter().savePhotoButton();
            platform.runUntilIdle();
            EXPECT_TRUE(host.errors.empty());
        }
        PlatformServices::setCurrent(nullptr);
    }
    // The chip's 0.4, 0.3, 0.2 are stored as 102, 76, 51.
    const CliResult r = run({"render", "--effect", "antique", "--strength", "0.8", "--paper-age", "0.3",
                             "--merge-style", "0", "--age-color", "#664c33", "--background", "crackle.jpg",
                             "--border", "rounded-corners.png", "photo.jpg", "-o", "cli-" + output});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string desktop = bytes("desktop-" + output);
    ASSERT_FALSE(desktop.empty());
    EXPECT_EQ(bytes("cli-" + output), desktop);
}

INSTANTIATE_TEST_SUITE_P(Formats, DesktopParityTest, ::testing::Values("out.jpg", "out.png", "out.tif"),
                         [](const auto& info) { return std::string(info.param).substr(4); });

} // namespace
