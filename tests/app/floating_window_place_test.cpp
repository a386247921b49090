// SPDX-License-Identifier: GPL-3.0-or-later
// Where the floating window goes: beside the main window on its screen, kept
// on screen, and where the user left it (shown or not) on the next start.
#include "FloatingWindow.h"
#include "desktop_test_support.h"

#include <QPushButton>
#include <QScreen>

#include <ostream>

namespace {

// Checks where the floating window goes, first through the two pure geometry functions
// besideParent and keptInside, then through a started desktop. The table cases feed besideParent a
// fixed 1920x1080 screen, a 360x560 window and a gap of 8, so their results do not depend on the
// real display. The fixture tests run the same rule against the actual screen, then close and
// remake the desktop to see that place and visibility survive.
struct PlaceCase {
    const char* name;
    QRect parent;
    QPoint expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class FloatingPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(FloatingPlacement, BesideTheParentAndWhollyOnTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(FloatingWindow::besideParent(GetParam().parent, QSize(360, 560), screen, 8), GetParam().expected);
}

// With the gap of 8, the right side gives 100 + 1000 + 8 = 1108. In the second case 1400 + 500 + 8
// + 360 passes 1920, so the left side is taken: 1400 - 8 - 360 = 1032. In the raised case the
// bottom would be 800 + 560 = 1360, so y becomes 1080 - 560 = 520.
INSTANTIATE_TEST_SUITE_P(
    Places, FloatingPlacement,
    testing::Values(PlaceCase{"RightOfTheWindow", QRect(100, 50, 1000, 680), QPoint(1108, 50)},
                    PlaceCase{"LeftWhenTheRightIsFull", QRect(1400, 50, 500, 400), QPoint(1032, 50)},
                    // Neither side has room: against the screen's right edge,
                    // away from the main buttons on the window's left.
                    PlaceCase{"AgainstTheRightEdge", QRect(0, 0, 1800, 900), QPoint(1560, 0)},
                    PlaceCase{"RaisedToStayOnScreen", QRect(100, 800, 400, 200), QPoint(508, 520)},
                    PlaceCase{"LoweredToStayOnScreen", QRect(100, -200, 400, 200), QPoint(508, 0)}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(FloatingKeptInside, MovedOnlyAsFarAsNeeded) {
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(FloatingWindow::keptInside(QPoint(10, 20), QSize(300, 200), screen), QPoint(10, 20));
    // Each axis is pulled back on its own: x to 800 - 300 = 500, y to 600 - 200 = 400.
    EXPECT_EQ(FloatingWindow::keptInside(QPoint(700, 500), QSize(300, 200), screen), QPoint(500, 400));
    EXPECT_EQ(FloatingWindow::keptInside(QPoint(-50, -9), QSize(300, 200), screen), QPoint(0, 0));
}

class FloatingPlace : public DesktopTest {
  protected:
    FloatingWindow* floating() { return window->floatingWindow; }
    // The start-up brings the presets pane up 0.125 s after launch.
    void waitForStart() { spin(400); }
    // Call floating() again after this instead of keeping its earlier result, because the desktop
    // and its windows are made anew.
    void restart() {
        window->close();
        closeDesktop();
        makeDesktop();
        waitForStart();
    }
};

TEST_F(FloatingPlace, OpensBesideTheMainWindowOnItsScreen) {
    // Moved before the wait, so the main window is already in place when the start-up shows the
    // floating one.
    window->move(0, 0);
    waitForStart();
    ASSERT_TRUE(floating()->isVisible());
    const QRect available = window->screen()->availableGeometry();
    EXPECT_EQ(floating()->frameGeometry().topLeft(),
              FloatingWindow::besideParent(window->frameGeometry(), floating()->frameGeometry().size(), available, 8));
    EXPECT_TRUE(available.contains(floating()->frameGeometry()))
        << "wholly on the screen: " << floating()->frameGeometry().width() << "x"
        << floating()->frameGeometry().height() << " at " << floating()->x() << "," << floating()->y() << " in "
        << available.width() << "x" << available.height() << "; main " << window->frameGeometry().width() << "x"
        << window->frameGeometry().height();
}

TEST_F(FloatingPlace, PlaceAndVisibilityComeBackOnTheNextStart) {
    waitForStart();
    ASSERT_TRUE(floating()->isVisible());
    floating()->move(40, 30);
    restart();
    EXPECT_TRUE(floating()->isVisible());
    EXPECT_EQ(floating()->frameGeometry().topLeft(), QPoint(40, 30));

    floating()->hide();
    restart();
    EXPECT_FALSE(floating()->isVisible()) << "closed by the user last time";
    // click() does nothing on a disabled button, so it is enabled by hand here.
    window->adjustButtonRef->setEnabled(true);
    window->adjustButtonRef->click();
    EXPECT_TRUE(floating()->isVisible()) << "shown when the user asks for a pane";
    EXPECT_EQ(floating()->frameGeometry().topLeft(), QPoint(40, 30));
}

} // namespace
