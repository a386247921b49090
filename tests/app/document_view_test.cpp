// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentView.h"
#include "DrawerView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks where a picture lands in the document view and which dropped file it passes on. The
// fitting cases compare computed rectangles, while the drawing tests grab the widgets and compare
// single pixels. Drops are tried first by calling the view directly with a list of files, then
// through the Qt events a real drag would send. In both, a recording delegate set on the view
// beforehand keeps each list it is handed, so the tests can check the number of calls as well as
// their contents.
struct FitCase {
    const char* name;
    QSize image;
    QSize bounds;
    QRect expected;
};

class DocumentViewFit : public testing::TestWithParam<FitCase> {};

TEST_P(DocumentViewFit, FitsAndCentres) {
    const FitCase& c = GetParam();
    EXPECT_EQ(DocumentView::fittedImageRect(c.image, c.bounds), c.expected);
}

// The name field becomes part of the test's name, so it must be unique here and hold no spaces or
// punctuation. In the first case the width limits: 600 * 400 / 800 = 300 high, leaving (400 - 300)
// / 2 = 50 above.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentViewFit,
    testing::Values(
        // Wider than the view: full width, centred vertically.
        FitCase{"Landscape800x600In400x400", {800, 600}, {400, 400}, {0, 50, 400, 300}},
        // Taller: full height, centred horizontally.
        FitCase{"Portrait450x600In800x600", {450, 600}, {800, 600}, {175, 0, 450, 600}},
        // Smaller pictures are enlarged, not shown at their own size.
        FitCase{"Small40x30In400x400", {40, 30}, {400, 400}, {0, 50, 400, 300}},
        // Integer arithmetic: 333 * 100 / 200 = 166 (truncated), offset (333 - 166) / 2 = 83.
        FitCase{"TruncatesOddSizes", {100, 200}, {333, 333}, {83, 0, 166, 333}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// 800x600 in 400x400 fills rows 50 to 349, so rows 49 and 350 are the nearest ones that must still
// show the window's white.
TEST(DocumentViewDraw, PaintsOnlyTheFittedRectangle) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.resize(400, 400);
    // Declared after its parent, so it is destroyed first and leaves the parent's child list. In
    // the other order the window would try to delete an object on the stack.
    DocumentView view(&window);
    view.resize(400, 400);
    // Shown only after the child exists: a child added to a visible parent stays hidden until
    // shown itself.
    window.show();

    QImage picture(800, 600, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    view.setImage(picture);
    const QImage shot = window.grab().toImage();
    // Pixel positions below match widget coordinates only when the grab is not scaled for a
    // high-density screen.
    ASSERT_EQ(shot.size(), QSize(400, 400));
    // Left edge, middle and right edge: the picture must span the full width.
    for (int x : {0, 199, 399}) {
        EXPECT_EQ(shot.pixelColor(x, 49), QColor(Qt::white)) << x;
        EXPECT_EQ(shot.pixelColor(x, 50), QColor(Qt::red)) << x;
        EXPECT_EQ(shot.pixelColor(x, 349), QColor(Qt::red)) << x;
        EXPECT_EQ(shot.pixelColor(x, 350), QColor(Qt::white)) << x;
    }

    view.setImage(QImage());
    EXPECT_EQ(window.grab().toImage().pixelColor(200, 200), QColor(Qt::white)) << "no image draws nothing";
}

// Grabbing renders the widget without showing it, so no window is needed.
TEST(DrawerViewDraw, PaintsLightGrey) {
    DrawerView drawer;
    drawer.resize(20, 10);
    EXPECT_EQ(drawer.grab().toImage().pixelColor(10, 5), QColor(170, 170, 170));
}

// Keeps one entry per call, so a call with an empty list can be told from no call at all.
class RecordingDelegate : public DocumentViewDelegate {
  public:
    void handleDragDropFiles(const std::vector<std::string>& files) override { calls.push_back(files); }
    std::vector<std::vector<std::string>> calls;
};

// The caller owns the returned object. Paths containing "://" are parsed as addresses, others
// become local file URLs.
QMimeData* filesMimeData(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const auto& p : paths)
        urls.append(p.find("://") == std::string::npos ? QUrl::fromLocalFile(QString::fromStdString(p))
                                                       : QUrl(QString::fromStdString(p)));
    data->setUrls(urls);
    return data;
}

struct DropCase {
    const char* name;
    std::vector<std::string> files;
    // Empty when the drop must be refused.
    std::optional<std::string> taken;
};

class DocumentViewDrop : public testing::TestWithParam<DropCase> {
  protected:
    DocumentViewDrop() { view.setDelegate(&delegate); }
    // Declared before the view, so it outlives the view that reports to it.
    RecordingDelegate delegate;
    DocumentView view;
};

TEST_P(DocumentViewDrop, TakesTheLastAcceptableFile) {
    const DropCase& c = GetParam();
    std::unique_ptr<QMimeData> data(filesMimeData(c.files));
    const bool accepted = view.performDragOperation(data.get());
    EXPECT_EQ(accepted, c.taken.has_value());
    // The delegate hears of every drop, with an empty list when nothing was taken.
    ASSERT_EQ(delegate.calls.size(), 1u);
    const std::vector<std::string> expected =
        c.taken ? std::vector<std::string>{*c.taken} : std::vector<std::string>{};
    EXPECT_EQ(delegate.calls[0], expected);
}

// The search runs from the end of the list and stops at the first acceptable file: with a.jpg and
// b.gif, b.gif is passed over and a.jpg taken. The ending counts only after a dot in the last path
// component, so neither "/p/jpg" nor "/p.png/readme" qualifies. b.png has a fitting ending but is
// not a local file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentViewDrop,
    testing::Values(
        DropCase{"LastAcceptableCaseInsensitive", {"/p/a.jpg", "/p/b.gif", "/p/c.PNG"}, "/p/c.PNG"},
        DropCase{"WalksBackPastUnacceptable", {"/p/a.jpg", "/p/b.gif"}, "/p/a.jpg"},
        DropCase{"OnlyUnacceptable", {"/p/b.gif"}, std::nullopt},
        // jpeg is the second common spelling of JPEG; the decoders also read these.
        DropCase{"JpegSpelling", {"/p/b.gif", "/p/photo.JPEG"}, "/p/photo.JPEG"},
        DropCase{"DecoderFormats", {"/p/a.heic", "/p/b.HEIF", "/p/c.avif", "/p/d.WebP"}, "/p/d.WebP"},
        DropCase{"PsdAndTif", {"/p/a.Tif", "/p/b.psd"}, "/p/b.psd"},
        DropCase{"NoExtension", {"/p/jpg"}, std::nullopt},
        DropCase{"ExtensionOfFolderNotFile", {"/p.png/readme"}, std::nullopt},
        DropCase{"RemoteAddressIgnored", {"/p/a.png", "https://example.com/b.png"}, "/p/a.png"}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// A drag entering the view and, when let in, dropped: what the platform sends.
struct DragOutcome {
    bool entered;
    // Also false when the drag was never let in.
    bool dropped;
};

DragOutcome dragAndDrop(DocumentView& view, const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    // A refused drag gets no drop event, which is why the plain text case below adds no call to
    // the delegate.
    if (!enter.isAccepted())
        return {false, false};
    // Carries over the action settled while entering, as a real drop would.
    QDropEvent drop(QPointF(5, 5), enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    return {true, drop.isAccepted()};
}

TEST(DocumentViewDragEvents, FilesAndTiffDataAreLetInButTiffDataGivesNoFile) {
    RecordingDelegate delegate;
    DocumentView view;
    view.setDelegate(&delegate);

    std::unique_ptr<QMimeData> files(filesMimeData({"/p/a.jpg", "/p/b.txt"}));
    DragOutcome outcome = dragAndDrop(view, *files);
    EXPECT_TRUE(outcome.entered);
    EXPECT_TRUE(outcome.dropped);
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0], std::vector<std::string>{"/p/a.jpg"});

    QMimeData tiff;
    // The explicit length keeps the final zero byte, which a plain C string would lose.
    tiff.setData(QStringLiteral("image/tiff"), QByteArray("II*\0", 4));
    outcome = dragAndDrop(view, tiff);
    EXPECT_TRUE(outcome.entered) << "shown as allowed while dragging";
    EXPECT_FALSE(outcome.dropped);
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_TRUE(delegate.calls[1].empty());

    QMimeData text;
    text.setText(QStringLiteral("/p/a.jpg"));
    EXPECT_FALSE(dragAndDrop(view, text).entered) << "plain text is not a file list";
    EXPECT_EQ(delegate.calls.size(), 2u);
}

} // namespace
