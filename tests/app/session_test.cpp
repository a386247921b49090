// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing lost between runs: the last photograph, effect, settings, texture
// and border come back on the next start, and the window title names the
// photograph and marks changes not yet saved.
#include "AgedPhotoEffect.h"
#include "GenericImageListProtocol.h"
#include "desktop_test_support.h"

#include <QFile>

namespace {

class Session : public DesktopTest {
  protected:
    AgedPhotoEffect* effect(int index) {
        return dynamic_cast<AgedPhotoEffect*>(desktop->controller().panes().getEffectList()[size_t(index)]);
    }
    void restart(bool withPhoto) {
        window->close();
        closeDesktop();
        makeDesktop();
        desktop->restoreLastSession(withPhoto);
    }
};

TEST_F(Session, TheLastPhotographEffectAndSettingsComeBackAndTheTitleMarksChanges) {
    const std::string photo = writePhoto("trip.png");
    ASSERT_TRUE(openAndRender(photo));
    EXPECT_TRUE(window->windowTitle().startsWith("trip.png")) << window->windowTitle().toStdString();
    EXPECT_FALSE(window->isWindowModified());

    desktop->presetSelected("", 1); // the Antique tile: that effect, its defaults
    AgedPhotoEffect* antique = effect(1);
    antique->controlChanged("strengthSlider", PlatformControlValue{0.8});
    antique->imageSelected(kBorderListName, "rounded-corners.png");
    antique->imageSelected(kBackgroundListName, "crackle.jpg");
    ASSERT_TRUE(TgProcessEventsUntil([&] { return window->isWindowModified(); }));
    const AgedPhotoSettings chosen = antique->settings;

    restart(true);
    ASSERT_TRUE(waitForRender());
    EXPECT_EQ(document().imagePath, photo);
    EXPECT_EQ(document().currentEffect, 1);
    EXPECT_EQ(effect(1)->settings, chosen);
    EXPECT_TRUE(effect(1)->borderImage) << "the border's picture is loaded, not only its name";
    EXPECT_TRUE(window->windowTitle().startsWith("trip.png"));
    EXPECT_FALSE(window->isWindowModified()) << "as opened";

    // A photograph that has gone since is simply not opened.
    QFile::remove(QString::fromStdString(photo));
    TgMessageBoxAnswerer answerer;
    restart(true);
    spin(300);
    EXPECT_TRUE(answerer.texts.empty());
    EXPECT_EQ(document().origPhoto, nullptr);
    EXPECT_EQ(effect(1)->settings, chosen);
    EXPECT_EQ(window->windowTitle(), "Tintaglow");
}

} // namespace
