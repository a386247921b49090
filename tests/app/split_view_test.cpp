// SPDX-License-Identifier: GPL-3.0-or-later
// View > Split: the document view paints the original left of the divider
// and the effect right of it, pixel for pixel at one point per pixel; the
// divider follows a drag and keeps its place; holding Original still shows
// the whole original.
#include "DocumentView.h"
#include "desktop_test_support.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

class SplitView : public DesktopTest {
  protected:
    // Opens a w x h photograph, which must fill the 800 x 600 preview, and
    // sizes the view to it, so the picture is painted one point per pixel.
    void openAtOnePointPerPixel(int w, int h) {
        ASSERT_TRUE(openAndRender(writePhoto("photo.png", w, h)));
        ASSERT_EQ(document().scaledCropPhoto->width, w);
        view()->setFixedSize(w, h);
        ASSERT_EQ(DocumentView::fittedImageRect(QSize(w, h), view()->size()), QRect(0, 0, w, h));
    }
    DocumentView* view() { return window->documentView; }

    // Columns of the painted view (away from the divider) that show each
    // buffer's pixels exactly; each side must match its own buffer.
    struct Sides {
        int originalColumns = 0, effectColumns = 0, otherColumns = 0;
    };
    Sides paintedSides(const sx::ImageRgbaBytes& original, const sx::ImageRgbaBytes& effect, int divider) {
        const QImage shot = view()->grab().toImage();
        Sides sides;
        for (int x = 0; x < shot.width(); ++x) {
            if (divider >= 0 && std::abs(x - divider) <= DocumentView::kDividerReach)
                continue;
            const bool likeOriginal = columnIs(shot, x, original);
            const bool likeEffect = columnIs(shot, x, effect);
            if (likeOriginal && (divider < 0 || x < divider))
                ++sides.originalColumns;
            else if (likeEffect && x > divider)
                ++sides.effectColumns;
            else
                ++sides.otherColumns;
        }
        return sides;
    }
    static bool columnIs(const QImage& shot, int x, const sx::ImageRgbaBytes& buffer) {
        for (int y = 0; y < shot.height(); ++y) {
            const sx::RgbaBytes p = sx::ImageGetPixel(&buffer, x, y);
            if (shot.pixel(x, y) != qRgb(p.red, p.green, p.blue))
                return false;
        }
        return true;
    }
    void mouse(QEvent::Type type, int x) {
        const QPoint at(x, view()->height() / 2);
        QMouseEvent event(type, QPointF(at), QPointF(view()->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }
};

TEST_F(SplitView, OriginalLeftOfTheDividerEffectRightOfIt) {
    const int w = 800, h = 600;
    openAtOnePointPerPixel(w, h);
    const sx::ImageRgbaBytes& original = *document().scaledCropPhoto;
    const sx::ImageRgbaBytes& effect = *document().previewImage;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(sx::ImageGetPixel(&effect, x, y).alpha, 255) << "an opaque render, painted as it is";

    Sides sides = paintedSides(original, effect, -1);
    EXPECT_EQ(sides.effectColumns + sides.otherColumns, w) << "not split: the effect only";
    EXPECT_EQ(sides.originalColumns, 0);

    ASSERT_EQ(desktop->splitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    desktop->splitAction->trigger();
    ASSERT_TRUE(view()->showsSplit());
    EXPECT_EQ(view()->dividerX(), w / 2);
    sides = paintedSides(original, effect, w / 2);
    EXPECT_EQ(sides.originalColumns, w / 2 - DocumentView::kDividerReach);
    EXPECT_EQ(sides.effectColumns, w / 2 - DocumentView::kDividerReach - 1);
    EXPECT_EQ(sides.otherColumns, 0);

    // Dragged from a quarter of the way to three quarters.
    QSignalSpy moved(view(), &DocumentView::splitPositionChanged);
    mouse(QEvent::MouseButtonPress, w / 4);
    mouse(QEvent::MouseMove, w / 2);
    mouse(QEvent::MouseMove, 3 * w / 4);
    mouse(QEvent::MouseButtonRelease, 3 * w / 4);
    EXPECT_DOUBLE_EQ(view()->splitPosition(), 0.75);
    EXPECT_EQ(moved.count(), 3);
    mouse(QEvent::MouseMove, w / 8);
    EXPECT_DOUBLE_EQ(view()->splitPosition(), 0.75) << "let go, the divider stays";
    const int divider = 3 * w / 4;
    ASSERT_EQ(view()->dividerX(), divider);
    sides = paintedSides(original, effect, divider);
    EXPECT_EQ(sides.originalColumns, divider - DocumentView::kDividerReach);
    EXPECT_EQ(sides.effectColumns, w - divider - DocumentView::kDividerReach - 1);
    EXPECT_EQ(sides.otherColumns, 0);

    // Holding the backslash key shows the whole original, divider and all gone.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, QStringLiteral("\\"));
    QApplication::sendEvent(view(), &press);
    EXPECT_FALSE(view()->showsSplit());
    sides = paintedSides(original, effect, -1);
    EXPECT_EQ(sides.originalColumns, w);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backslash, Qt::NoModifier, QStringLiteral("\\"));
    QApplication::sendEvent(view(), &release);
    EXPECT_TRUE(view()->showsSplit());
}

TEST_F(SplitView, TheDividerKeepsItsPlaceForTheSession) {
    openAtOnePointPerPixel(800, 600);
    desktop->splitAction->trigger();
    mouse(QEvent::MouseButtonPress, 200);
    mouse(QEvent::MouseButtonRelease, 200);
    ASSERT_DOUBLE_EQ(view()->splitPosition(), 0.25);

    desktop->splitAction->trigger();
    EXPECT_FALSE(view()->splitView());
    mouse(QEvent::MouseButtonPress, 600);
    mouse(QEvent::MouseButtonRelease, 600);
    desktop->splitAction->trigger();
    EXPECT_DOUBLE_EQ(view()->splitPosition(), 0.25) << "not moved while the view was whole, kept when split again";

    ASSERT_TRUE(desktop->applicationOpenFile(writePhoto("other.png", 300, 300)));
    ASSERT_TRUE(TgProcessEventsUntil([this] { return desktop->image() && desktop->image()->width == 600; }));
    EXPECT_EQ(view()->original().size(), QSize(600, 600)) << "the new photograph's original";
    EXPECT_TRUE(view()->showsSplit());
    EXPECT_DOUBLE_EQ(view()->splitPosition(), 0.25) << "another photograph keeps it too";
}

} // namespace
