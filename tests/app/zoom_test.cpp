// SPDX-License-Identifier: GPL-3.0-or-later
// View > Fit, Actual Pixels, Zoom In and Zoom Out: the keys change the
// scale from any window; zoomed, the view shows the very pixels an export
// writes for the part in sight (and the photograph's own while Original is
// held); a newer request supersedes an older one, so nothing stale shows.
#include "DocumentView.h"
#include "FloatingWindow.h"
#include "QtImageBridge.h"
#include "RegionWorker.h"
#include "RenderDriver.h"
#include "ZoomActions.h"
#include "desktop_test_support.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cstring>

namespace {

// Drives the document view through key presses, mouse events and the zoom actions, then compares
// what it shows with full-size renders. A scale or position change makes the view need a new
// region, which RegionWorker renders in the background, so a test must call waitForRegion before
// it looks at pixels. regionIsCropOf then checks that region against the matching rectangle of a
// whole picture. The view is held at 400 x 300 and the photographs are 1200 x 900, so the expected
// rectangles can be worked out by hand.
class Zoom : public DesktopTest {
  protected:
    DocumentView* view() { return window->documentView; }
    RegionWorker* worker() { return desktop->zoomActions()->worker(); }

    void openPhoto(int w, int h) {
        ASSERT_TRUE(openAndRender(writePhoto("photo.png", w, h)));
        view()->setFixedSize(400, 300);
        ASSERT_EQ(view()->pictureSize(), QSize(w, h));
    }
    static void keyIn(QWidget* focus, Qt::Key key) {
        // Shortcuts go by the active window, so the key is sent only once the activation has
        // really taken place.
        focus->activateWindow();
        ASSERT_TRUE(TgProcessEventsUntil([focus] { return QApplication::activeWindow() == focus; }));
        QTest::keyClick(focus, key, Qt::ControlModifier);
    }
    // Waits for the rendered pixels of what is in sight now.
    bool waitForRegion() {
        // Both rectangles are read afresh at each poll. Comparing them keeps a region left from an
        // earlier position from ending the wait; the result is false if the condition is not met
        // in time.
        return TgProcessEventsUntil(
            [this] { return !view()->region().isNull() && view()->regionRect() == view()->visiblePixels(); });
    }
    // Whether the view's region holds exactly `picture`'s pixels there.
    ::testing::AssertionResult regionIsCropOf(const sx::ImageRgbaBytes& picture) {
        const QRect r = view()->regionRect();
        std::unique_ptr<sx::ImageRgbaBytes> shown(TgBufferFromQImage(view()->region()));
        // The size check comes first because the loop below reads r.height() rows of r.width()
        // pixels from the region.
        if (!shown || shown->width != r.width() || shown->height != r.height())
            return ::testing::AssertionFailure() << "no region of the rectangle's size";
        // Region row 0 lines up with picture row r.y(), starting at column r.x(): for the
        // rectangle (270, 370, 400, 300), that is row 370 from column 270. Only the pixels are
        // compared, not any padding after them.
        for (int y = 0; y < r.height(); ++y)
            if (std::memcmp(sx::ImageRow(shown.get(), y), sx::ImageRow(&picture, r.y() + y) + r.x(),
                            size_t(r.width()) * sizeof(sx::RgbaBytes)) != 0)
                return ::testing::AssertionFailure() << "row " << r.y() + y << " differs";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Zoom, KeysChangeTheScaleWhicheverWindowHasTheFocus) {
    openPhoto(1200, 900); // fits 400 x 300 at 1/3
    struct Step {
        QWidget* focus;
        Qt::Key key;
        double zoom;
    };
    // Each step starts from the zoom the one before left. Plus doubles and minus halves, and 0.0
    // stands for fit. Fit is 1/3 here, so halving 0.5 drops to fit, and plus from fit goes to 0.5,
    // not to twice 1/3.
    const Step steps[] = {{window.get(), Qt::Key_1, 1.0},
                          {window->floatingWindow, Qt::Key_Plus, 2.0},
                          {window->floatingWindow, Qt::Key_Equal, 4.0},
                          {window.get(), Qt::Key_Minus, 2.0},
                          {window.get(), Qt::Key_Minus, 1.0},
                          {window->floatingWindow, Qt::Key_Minus, 0.5},
                          {window.get(), Qt::Key_Minus, 0.0}, // 0.25 is below fit
                          {window.get(), Qt::Key_Plus, 0.5},
                          {window->floatingWindow, Qt::Key_0, 0.0}};
    // The floating window has to be on screen before keyIn can activate it.
    window->floatingWindow->show();
    for (const Step& step : steps) {
        keyIn(step.focus, step.key);
        EXPECT_EQ(view()->zoom(), step.zoom)
            << "after Ctrl+" << QKeySequence(step.key).toString().toStdString();
    }
    keyIn(window.get(), Qt::Key_1);
    EXPECT_EQ(view()->scale(), 1.0);
    // Centred means (1200 - 400) / 2 = 400 across and (900 - 300) / 2 = 300 down.
    EXPECT_EQ(view()->visiblePixels(), QRect(400, 300, 400, 300)) << "the middle, one pixel per point";
}

TEST_F(Zoom, DraggingAndScrollingPanWithinThePicture) {
    openPhoto(1200, 900);
    desktop->zoomActions()->actualAction->trigger();
    ASSERT_EQ(view()->visiblePixels(), QRect(400, 300, 400, 300));
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(view(), QPoint(230, 160));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 170));
    // Press to release is 50 right and 20 down, so the visible corner moves the other way: 400 -
    // 50 = 350 and 300 - 20 = 280. The release counts too, as the move only got to (230, 160).
    EXPECT_EQ(view()->visiblePixels(), QRect(350, 280, 400, 300)) << "the picture follows the pointer";

    // The pixel delta is left null, so only the angle delta of one wheel notch (120) can scroll;
    // it moves the view 60 pixels, from 280 to 340.
    QWheelEvent wheel(QPointF(100, 100), QPointF(view()->mapToGlobal(QPoint(100, 100))), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &wheel);
    EXPECT_EQ(view()->visiblePixels(), QRect(350, 340, 400, 300)) << "scrolling down shows what lies below";

    view()->panBy(QPoint(5000, 5000));
    EXPECT_EQ(view()->visiblePixels(), QRect(0, 0, 400, 300)) << "never beyond the picture's corner";
    ASSERT_TRUE(waitForRegion());
}

TEST_F(Zoom, ActualPixelsShowTheExportsOwnPixelsAndTheOriginalsWhileHeld) {
    openPhoto(1200, 900);
    desktop->zoomActions()->actualAction->trigger();
    view()->panBy(QPoint(130, -70)); // away from the middle, and from the origin
    ASSERT_EQ(view()->visiblePixels(), QRect(270, 370, 400, 300));
    ASSERT_TRUE(waitForRegion());
    std::unique_ptr<sx::ImageRgbaBytes> exported = desktop->controller().renderer().RenderHiResEffect();
    ASSERT_TRUE(exported);
    EXPECT_TRUE(regionIsCropOf(*exported));

    // A slider step: the old region is gone at once, the new one is the new export's.
    QSlider* strength = window->floatingWindow->findChild<QSlider*>("strengthSlider");
    ASSERT_NE(strength, nullptr);
    // The new value always differs from the current one; setting a slider to the value it already
    // has would signal no change.
    strength->setValue(strength->value() > 500 ? 100 : 900);
    // No events are processed in between, so the old region must be dropped during the slider's
    // own change signal.
    EXPECT_TRUE(view()->region().isNull()) << "the pixels of the look before are not shown";
    ASSERT_TRUE(waitForRegion());
    exported = desktop->controller().renderer().RenderHiResEffect();
    EXPECT_TRUE(regionIsCropOf(*exported));

    desktop->controller().renderer().showOriginal();
    // The rectangle stays the same here and waitForRegion compares only rectangles, so this wait
    // relies on the switch dropping the effect's region at once.
    ASSERT_TRUE(waitForRegion());
    EXPECT_TRUE(regionIsCropOf(*document().origPhoto));
    desktop->controller().renderer().hideOriginal();
    ASSERT_TRUE(waitForRegion());
    EXPECT_TRUE(regionIsCropOf(*exported));
}

TEST_F(Zoom, ANewerRequestSupersedesAnOlderOne) {
    openPhoto(1200, 900);
    RenderDriver& renderer = desktop->controller().renderer();
    QSignalSpy ready(worker(), &RegionWorker::regionReady);
    // The first job covers the whole picture and the second replaces it straight away; 1001 and
    // 1002 come back as the signal's first argument and tell the results apart.
    worker()->request(renderer.regionJob(RegionRect{0, 0, 1200, 900}, false, 1001));
    worker()->request(renderer.regionJob(RegionRect{100, 200, 30, 40}, false, 1002));
    worker()->waitForIdle();
    // Leaves time for a late signal of the first job, so that the count of one also proves it
    // never came.
    spin(50);
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).toULongLong(), 1002u);
    EXPECT_EQ(ready.at(0).at(1).toRect(), QRect(100, 200, 30, 40));

    // The view takes only the region of its newest request.
    desktop->zoomActions()->actualAction->trigger();
    ASSERT_TRUE(waitForRegion());
    const QRect shown = view()->regionRect();
    view()->panBy(QPoint(50, 0));
    const QImage stale(shown.size(), QImage::Format_ARGB32);
    view()->setRegion(1, shown, stale);
    // Copies of a QImage share its cache key, so equal keys would mean the view had taken the
    // stale image; its contents don't matter.
    EXPECT_NE(view()->region().cacheKey(), stale.cacheKey());
    ASSERT_TRUE(waitForRegion());
    EXPECT_EQ(view()->regionRect(), shown.translated(-50, 0));
}

} // namespace
