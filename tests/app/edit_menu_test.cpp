// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Undo and Redo in the desktop: a slider dragged with the mouse is one
// step named after its parameter, the keys work from the floating window,
// and undo puts back the picture, the panel's control and the title's
// unmodified state.
#include "FloatingWindow.h"
#include "desktop_test_support.h"

#include <QAction>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstring>

namespace {

class EditMenu : public DesktopTest {
  protected:
    // The adjustment pane's slider of that name, on screen.
    QSlider* slider(const char* name) {
        desktop->adjustAction->trigger();
        auto* found = window->floatingWindow->findChild<QSlider*>(QString::fromLatin1(name));
        EXPECT_TRUE(found && TgProcessEventsUntil([found] { return found->isVisible() && found->width() > 50; }));
        return found;
    }
    static QPoint handleCentre(QSlider* s) {
        QStyleOptionSlider option;
        option.initFrom(s);
        option.orientation = s->orientation();
        option.minimum = s->minimum();
        option.maximum = s->maximum();
        option.sliderPosition = s->sliderPosition();
        option.sliderValue = s->value();
        option.upsideDown = s->invertedAppearance();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        return s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s).center();
    }
    static void mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    // Presses the handle, moves it through `xs` and lets go.
    static void drag(QSlider* s, std::initializer_list<int> xs) {
        QPoint at = handleCentre(s);
        mouse(s, QEvent::MouseButtonPress, at, Qt::LeftButton);
        for (int x : xs) {
            at.setX(x);
            mouse(s, QEvent::MouseMove, at, Qt::LeftButton);
        }
        mouse(s, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    std::vector<uint8_t> shownBytes() {
        waitForRender();
        const TgDisplayImage shown = desktop->image();
        const auto* first = reinterpret_cast<const uint8_t*>(shown->pixels);
        return std::vector<uint8_t>(first, first + shown->pixelCount() * sizeof(sx::RgbaBytes));
    }
    // A key pressed while `focus` is the active window, delivered as the
    // window system would (shortcuts first).
    static void keyIn(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        focus->activateWindow();
        ASSERT_TRUE(TgProcessEventsUntil([focus] { return QApplication::activeWindow() == focus; }));
        QTest::keyClick(focus, key, modifiers);
    }
};

TEST_F(EditMenu, ADragIsOneStepUndoneByCtrlZInTheFloatingWindow) {
    ASSERT_TRUE(openAndRender(writePhoto("photo.png")));
    EXPECT_FALSE(desktop->undoAction->isEnabled());
    EXPECT_EQ(desktop->undoAction->text(), "&Undo");
    QSlider* strength = slider("strengthSlider");
    ASSERT_NE(strength, nullptr);
    const int startPosition = strength->value();
    const std::vector<uint8_t> before = shownBytes();

    drag(strength, {strength->width() * 6 / 10, strength->width() * 7 / 10, strength->width() * 8 / 10});
    const int draggedPosition = strength->value();
    ASSERT_GT(draggedPosition, startPosition) << "the drag moved the slider";
    const std::vector<uint8_t> after = shownBytes();
    ASSERT_NE(after, before);
    EXPECT_EQ(desktop->controller().history().steps().steps().size(), 1u) << "one step for the whole drag";
    EXPECT_EQ(desktop->undoAction->text(), "&Undo Tint strength");
    EXPECT_TRUE(desktop->undoAction->isEnabled());
    EXPECT_TRUE(window->isWindowModified());

    keyIn(window->floatingWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(strength->value(), startPosition) << "the panel shows the value undone";
    EXPECT_EQ(shownBytes(), before) << "the same picture as before the drag";
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(desktop->redoAction->text(), "&Redo Tint strength");

    keyIn(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(strength->value(), draggedPosition);
    EXPECT_EQ(shownBytes(), after);

    keyIn(window->floatingWindow, Qt::Key_Z, Qt::ControlModifier);
    keyIn(window->floatingWindow, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(strength->value(), draggedPosition) << "Ctrl+Shift+Z redoes too";
    EXPECT_EQ(desktop->controller().history().steps().steps().size(), 1u) << "undo and redo record nothing";

    // The drag ended with the release: an arrow key right after it is a step
    // of its own, and so is the next drag.
    QTest::keyClick(strength, Qt::Key_Right);
    ASSERT_EQ(strength->value(), draggedPosition + strength->singleStep());
    EXPECT_EQ(desktop->controller().history().steps().steps().size(), 2u);
    drag(strength, {strength->width() / 4});
    EXPECT_EQ(desktop->controller().history().steps().steps().size(), 3u);
}

TEST_F(EditMenu, UndoIsNamedAfterPresetsAndEffectTiles) {
    ASSERT_TRUE(openAndRender(writePhoto("photo.png")));
    desktop->presetSelected("Cyanotype", 0);
    EXPECT_EQ(desktop->undoAction->text(), "&Undo Preset");
    desktop->presetSelected("", 1);
    EXPECT_EQ(desktop->undoAction->text(), "&Undo Effect Change");
    desktop->undoAction->trigger();
    EXPECT_EQ(document().currentEffect, 0);
    EXPECT_EQ(desktop->undoAction->text(), "&Undo Preset");
    EXPECT_EQ(desktop->redoAction->text(), "&Redo Effect Change");
}

} // namespace
