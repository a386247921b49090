// SPDX-License-Identifier: GPL-3.0-or-later
// The adjustment pane's buttons on the running desktop: Reset and Cancel
// change the settings and the preview together, so what the window shows is
// what an export writes.
#include "FloatingWindow.h"
#include "desktop_test_support.h"

#include <QPushButton>
#include <QSlider>

#include <cstring>

namespace {

bool SamePixels(const TgDisplayImage& a, const TgDisplayImage& b) {
    if (!a || !b || a->width != b->width || a->height != b->height)
        return false;
    return std::memcmp(a->pixels, b->pixels, size_t(a->width) * size_t(a->height) * 4) == 0;
}

class PaneButtons : public DesktopTest {
  protected:
    QWidget* adjust() { return window->floatingWindow->effectControls; }
    template <class T> T* paneControl(const char* name) { return adjust()->findChild<T*>(name); }
    // Clicks a pane button and waits for the preview to change.
    bool clickAndWaitForNewPreview(const char* button) {
        const TgDisplayImage before = desktop->image();
        auto* pressed = paneControl<QAbstractButton>(button);
        if (!pressed)
            return false;
        pressed->click();
        return TgProcessEventsUntil([&] { return desktop->image() != before; }, 2000);
    }
};

TEST_F(PaneButtons, ResetAndCancelRenderWhatTheyRestore) {
    ASSERT_TRUE(openAndRender(writePhoto("photo.png")));
    const TgDisplayImage defaults = desktop->image();
    window->adjustButtonRef->click();
    ASSERT_TRUE(adjust()->isVisible());
    auto* strength = paneControl<QSlider>("strengthSlider");
    ASSERT_NE(strength, nullptr);

    strength->setValue(950);
    const TgDisplayImage adjusted = desktop->image();
    ASSERT_FALSE(SamePixels(adjusted, defaults));

    // Reset: the defaults, shown at once.
    ASSERT_TRUE(clickAndWaitForNewPreview("resetButton"));
    EXPECT_EQ(strength->value(), 500);
    EXPECT_TRUE(SamePixels(desktop->image(), defaults));

    // Cancel goes back to what the pane was opened with, not to Reset's defaults.
    window->adjustButtonRef->click(); // already open: the Cancel point stays
    window->overlaysButtonRef->click();
    strength->setValue(950);
    window->adjustButtonRef->click(); // opened afresh on strength 0.95
    strength->setValue(200);
    ASSERT_TRUE(clickAndWaitForNewPreview("cancelButton"));
    EXPECT_EQ(strength->value(), 950);
    EXPECT_TRUE(SamePixels(desktop->image(), adjusted));
}

} // namespace
