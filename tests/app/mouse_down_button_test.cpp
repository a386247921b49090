// SPDX-License-Identifier: GPL-3.0-or-later
#include "MouseDownButton.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the button's signals in order: "down", "click", "up".
class MouseDownButtonTest : public testing::Test {
  protected:
    // Connects before any event is sent and checks that each signal carries the button itself.
    // Putting clicked into the same list as the two hold signals is what lets the tests check
    // their order, not just their number.
    MouseDownButtonTest() : button(QStringLiteral("Original")) {
        button.resize(100, 30);
        button.show();
        QObject::connect(&button, &MouseDownButton::mouseDown, [this](MouseDownButton* sender) {
            EXPECT_EQ(sender, &button);
            events.push_back("down");
        });
        QObject::connect(&button, &MouseDownButton::mouseUp, [this](MouseDownButton* sender) {
            EXPECT_EQ(sender, &button);
            events.push_back("up");
        });
        QObject::connect(&button, &QPushButton::clicked, [this] { events.push_back("click"); });
    }

    // Delivered synchronously, so the events list is complete when this returns. On a release the
    // held buttons no longer include the one let go, as Qt reports it.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton which = Qt::LeftButton) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::MouseButtons(which) : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), QPointF(button.mapToGlobal(at)), which, held, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    }
    void press(QPoint at = {50, 15}) { send(QEvent::MouseButtonPress, at); }
    void release(QPoint at = {50, 15}) { send(QEvent::MouseButtonRelease, at); }

    MouseDownButton button;
    std::vector<std::string> events;
};

TEST_F(MouseDownButtonTest, ReportsTheDownAtOnceAndTheUpAfterTheClick) {
    press();
    EXPECT_EQ(events, (std::vector<std::string>{"down"})) << "the original shows while held";
    EXPECT_TRUE(button.isTracking());
    release();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "click", "up"}));
    EXPECT_FALSE(button.isTracking());
}

TEST_F(MouseDownButtonTest, ReleaseOutsideStillEndsTheHold) {
    press();
    // Well outside the 100 x 30 button, so Qt emits no click, but the up must still come or the
    // hold would never end.
    release({-20, 200});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"})) << "no click, but the render comes back";
    // The next hold starts afresh.
    press();
    release();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "click", "up"}));
}

TEST_F(MouseDownButtonTest, DisabledButtonSendsNothing) {
    button.setEnabled(false);
    press();
    release();
    EXPECT_TRUE(events.empty());
}

TEST_F(MouseDownButtonTest, DisablingWhileHeldEndsTheHold) {
    press();
    button.setEnabled(false); // its release will not be delivered
    // The up comes from the disabling itself, before any release is sent.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    // This late release must not add a second up, and the press after enabling must start a new
    // hold: three events in all.
    release();
    button.setEnabled(true);
    press();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down"}));
}

TEST_F(MouseDownButtonTest, OtherMouseButtonsAreIgnored) {
    // A right-button press and release must start no hold and report nothing, not even the up.
    send(QEvent::MouseButtonPress, {50, 15}, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {50, 15}, Qt::RightButton);
    EXPECT_TRUE(events.empty());
}

} // namespace
