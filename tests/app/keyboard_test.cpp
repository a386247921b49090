// SPDX-License-Identifier: GPL-3.0-or-later
// The main buttons from the keyboard: F2 to F5 open the panes, Ctrl+R
// randomizes, and holding the backslash key shows the original.
#include "FloatingWindow.h"
#include "desktop_test_support.h"

#include <QAction>
#include <QKeyEvent>

#include <cstring>

namespace {

// Tests the main window's keyboard actions on a started desktop. The function keys are checked
// through their actions, by shortcut, context and effect, while the backslash key is sent as real
// key events to the document view. A photograph has to be opened and rendered first, because the
// actions are disabled until then.
class Keyboard : public DesktopTest {
  protected:
    // sendEvent() delivers at once, so the displayed image can be checked on the next line.
    static void key(QWidget* to, QEvent::Type type, bool autoRepeat = false) {
        QKeyEvent event(type, Qt::Key_Backslash, Qt::NoModifier, QStringLiteral("\\"), autoRepeat);
        QApplication::sendEvent(to, &event);
    }
};

TEST_F(Keyboard, FunctionKeysOpenThePanesOnlyWhenTheButtonsWork) {
    // Ties each action to its key and to the pane it must bring up; the same rows are used before
    // and after the photograph is opened.
    struct {
        QAction* action;
        QKeySequence key;
        QWidget* pane;
    } keys[] = {{desktop->stylesAction, Qt::Key_F2, window->floatingWindow->presetCategoryList},
                {desktop->adjustAction, Qt::Key_F3, window->floatingWindow->effectControls},
                {desktop->bordersAction, Qt::Key_F4, window->floatingWindow->borderView},
                {desktop->texturesAction, Qt::Key_F5, window->floatingWindow->overlayView}};
    for (const auto& k : keys)
        EXPECT_FALSE(k.action->isEnabled()) << "no photograph yet";
    ASSERT_TRUE(openAndRender(writePhoto("photo.png")));
    for (const auto& k : keys) {
        EXPECT_EQ(k.action->shortcut(), k.key);
        EXPECT_EQ(k.action->shortcutContext(), Qt::ApplicationShortcut) << "from the floating window too";
        ASSERT_TRUE(k.action->isEnabled());
        k.action->trigger();
        EXPECT_TRUE(k.pane->isVisible()) << k.key.toString().toStdString();
    }
    EXPECT_EQ(desktop->randomizeAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_TRUE(desktop->randomizeAction->isEnabled());
}

TEST_F(Keyboard, HoldingBackslashShowsTheOriginalUntilReleased) {
    ASSERT_TRUE(openAndRender(writePhoto("photo.png")));
    // Kept so that the release can be checked to bring back this same image.
    const TgDisplayImage rendered = desktop->image();

    key(window->documentView, QEvent::KeyPress);
    const TgDisplayImage original = desktop->image();
    EXPECT_NE(original, rendered);
    ASSERT_TRUE(original);
    // Compares the pixel bytes, since the displayed image need not be the same object as the
    // document's preview copy.
    EXPECT_EQ(std::memcmp(original->pixels, document().scaledCropPhoto->pixels,
                          original->pixelCount() * sizeof(sx::RgbaBytes)),
              0)
        << "the unprocessed preview copy";
    key(window->documentView, QEvent::KeyRelease, true); // a repeat is not the release
    EXPECT_EQ(desktop->image(), original);

    key(window->documentView, QEvent::KeyRelease);
    EXPECT_EQ(desktop->image(), rendered);
}

} // namespace
