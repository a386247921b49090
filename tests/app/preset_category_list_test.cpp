// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetBrowserButton.h"
#include "PresetCategoryList.h"
#include "PresetCategoryListDocView.h"
#include "QtImageBridge.h"
#include "SxImageEncode.h"
#include "ThumbnailLoader.h"
#include "preset_browser_fakes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A new QImage has undefined pixels until it is filled.
QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Keeps the order of the buttons, so comparing the result with a list of names checks the sorting
// as well.
std::vector<std::string> titles(const std::vector<PresetBrowserButton*>& buttons) {
    std::vector<std::string> out;
    for (const PresetBrowserButton* button : buttons)
        out.push_back(button->title());
    return out;
}

// Asks isHidden() and not isVisible(), which would also depend on whether the parents are shown.
int visibleCount(const std::vector<PresetBrowserButton*>& buttons) {
    return int(std::count_if(buttons.begin(), buttons.end(), [](auto* b) { return !b->isHidden(); }));
}

// Two effects with 150 x 100 category pictures (so a 320-point pane has a
// strip 100 points high): the first with seven presets, the second with two.
class PresetBrowser : public testing::Test {
  protected:
    // The pictures are registered before the strip is laid out because the tiles take their size
    // from them. The grid is not built here; a test calls buildViews() or clicks a category when
    // it wants one.
    void SetUp() override {
        TgRegisterNamedImage("test-category-0", filled(150, 100, Qt::darkYellow));
        TgRegisterNamedImage("test-category-1", filled(150, 100, Qt::darkCyan));
        delegate.effects = {&first, &second};
        browser.resize(320, 600);
        browser.setDelegate(&delegate);
        browser.show();
        browser.layOutCategories();
    }
    // The null images take the place of the fixture's pictures, so that they do not carry over
    // into later tests.
    void TearDown() override {
        TgRegisterNamedImage("test-category-0", QImage());
        TgRegisterNamedImage("test-category-1", QImage());
        // Rebuilt widgets are deleted in the event loop; run those deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are destroyed in reverse order, so the browser goes first and the delegate and
    // effects it points to are still there.
    FakeEffect first{"First", "test-category-0", {"A", "B", "C", "D", "E", "F", "G"}};
    FakeEffect second{"Second", "test-category-1", {"Sepia", "Dusk"}};
    FakeDelegate delegate;
    PresetCategoryList browser;
};

// Both tiles share a row, as 150 + 150 = 300 fits in 320. The scroller and the bottom bar do not
// exist until the grid is built.
TEST_F(PresetBrowser, StartShowsOnlyTheCategoryStrip) {
    ASSERT_EQ(browser.categoryTiles().size(), 2u);
    EXPECT_EQ(browser.categoryTiles()[0]->geometry(), QRect(0, 0, 150, 100));
    EXPECT_EQ(browser.categoryTiles()[1]->geometry(), QRect(150, 0, 150, 100));
    EXPECT_TRUE(browser.categoryTiles()[0]->isMarked()) << "the first effect is selected at start";
    EXPECT_FALSE(browser.categoryTiles()[1]->isMarked());
    EXPECT_EQ(browser.scroller(), nullptr);
    EXPECT_EQ(browser.buttonFloatingBottomBar(), nullptr);
}

TEST_F(PresetBrowser, SevenPresetsInA320PointPane) {
    browser.buildViews();

    ASSERT_NE(browser.scroller(), nullptr);
    // The strip takes 100 from the top and the bar 26 from the bottom, which leaves 474 for the
    // grid.
    EXPECT_EQ(browser.scroller()->geometry(), QRect(0, 100, 320, 600 - 100 - 26));
    EXPECT_EQ(browser.scroller()->widget(), browser.documentView());
    // Three columns of 103 give 309. Seven presets need three rows of 128, which is 384.
    EXPECT_EQ(browser.documentView()->size(), QSize(309, 384));

    ASSERT_EQ(browser.presetTiles().size(), 7u);
    EXPECT_EQ(titles(browser.presetTiles()), first.presets);
    // Preset 6 opens the third row: x = 0, y = 5 + 2 * 128 = 261. Its label follows directly below
    // at 261 + 103 = 364 and ends at 384, the bottom of the document.
    EXPECT_EQ(browser.presetTiles()[6]->geometry(), QRect(0, 261, 103, 103));
    EXPECT_EQ(browser.presetTiles()[2]->geometry(), QRect(206, 5, 103, 103));
    EXPECT_EQ(browser.nameLabels()[6]->geometry(), QRect(0, 364, 103, 20));
    EXPECT_EQ(browser.nameLabels()[6]->text(), "G");
    EXPECT_EQ(browser.deleteButtonList()[6]->geometry(), QRect(8, 261, 17, 17));
    EXPECT_EQ(titles(browser.deleteButtonList()), first.presets);
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 0) << "hidden outside edit mode";
    // The tag carries the index of the effect the tile belongs to, here the first one.
    for (const PresetBrowserButton* tile : browser.presetTiles())
        EXPECT_EQ(tile->tag(), 0);

    ASSERT_NE(browser.buttonFloatingBottomBar(), nullptr);
    EXPECT_EQ(browser.buttonFloatingBottomBar()->geometry(), QRect(0, 574, 320, 26));
    ASSERT_NE(browser.editButton(), nullptr);
    EXPECT_EQ(browser.editButton()->parentWidget(), browser.buttonFloatingBottomBar());
    EXPECT_EQ(browser.editButton()->geometry(), QRect(280, 3, 17, 17));
}

TEST_F(PresetBrowser, GridBuiltBeforeThePaneHasItsSizeFlowsToTheRealWidthOnEveryResize) {
    // Built while the pane is still wider than it will be, as at start-up.
    browser.resize(640, 600);
    // At 640 six tiles fit across, so the grid starts with six columns and has to flow again when
    // the pane shrinks to 320.
    browser.buildViews();
    browser.resize(320, 600);
    EXPECT_EQ(browser.documentView()->width(), 3 * 103) << "three whole columns, none cut off";
    EXPECT_EQ(browser.presetTiles()[3]->pos(), QPoint(0, 5 + 128));
    // QRect::bottom() is y + height - 1, so a strip 100 high ends at 99 while the scroller begins
    // at 100.
    for (const PresetBrowserButton* tile : browser.categoryTiles())
        EXPECT_LE(tile->geometry().bottom(), browser.scroller()->y()) << "the strip stays above the grid";

    // 430 / 103 gives four whole columns, so the tile at index 4 is now the first of the second
    // row; at 320 it was index 3.
    browser.resize(430, 600);
    EXPECT_EQ(browser.documentView()->width(), 4 * 103);
    EXPECT_EQ(browser.presetTiles()[4]->pos(), QPoint(0, 5 + 128));

    // Narrower than both category pictures side by side: the strip takes two
    // rows and the grid moves below it.
    browser.resize(200, 600);
    EXPECT_EQ(browser.categoryTiles()[1]->pos(), QPoint(0, 100));
    // Two rows of 100 points each, so the grid starts at 200.
    EXPECT_EQ(browser.scroller()->y(), 200);
}

TEST_F(PresetBrowser, ManyPresetsLeaveRoomForTheScrollBar) {
    first.presets.clear();
    // 'a' to 't' makes 20 presets. Three columns need seven rows, 7 * 128 = 896, far more than the
    // 474 points of the scroller; with two columns the grid is higher still.
    for (char c = 'a'; c <= 't'; ++c)
        first.presets.push_back(std::string("Preset ") + c);
    browser.resize(320, 600);
    browser.buildViews();
    // The width of a scroll bar depends on the style, so it is asked for here. A wide bar may cost
    // the grid a column, which is why no exact width is expected below.
    const int scrollBar = browser.scroller()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_LE(browser.documentView()->width(), 320 - scrollBar);
    EXPECT_GT(browser.documentView()->height(), browser.scroller()->height()) << "the grid scrolls";
    EXPECT_EQ(browser.presetTiles().size(), 20u) << "every preset has its tile";
}

TEST_F(PresetBrowser, PresetsAreSortedByNameAndLongNamesElidedWithTheWholeNameAsTooltip) {
    const std::string longName = "A Cabinet Card From The Studio On The Corner Of Main Street";
    // Mixed capitals on purpose: a plain byte comparison would put "film noir" and "sepia" after
    // "Tintype", whereas the expected order ignores case.
    first.presets = {"Tintype", "sepia", "Burnt Letter", longName, "film noir"};
    browser.buildViews();
    EXPECT_EQ(titles(browser.presetTiles()),
              (std::vector<std::string>{longName, "Burnt Letter", "film noir", "sepia", "Tintype"}));

    const QLabel* label = browser.nameLabels()[0];
    EXPECT_NE(label->text().toStdString(), longName);
    // U+2026 is the ellipsis character. The elided text must also fit the label in the label's own
    // font, while both tooltips keep the whole name.
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip().toStdString(), longName);
    EXPECT_EQ(browser.presetTiles()[0]->toolTip().toStdString(), longName);
    EXPECT_EQ(browser.nameLabels()[1]->text(), "Burnt Letter") << "a name that fits is shown whole";
}

struct PaneCase {
    const char* name;
    int paneWidth;
    int columns;
};

void PrintTo(const PaneCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to the existing fixture through WithParamInterface, because PresetBrowser
// already derives from testing::Test and TestWithParam would bring in a second copy of it.
class PresetBrowserPaneWidth : public PresetBrowser, public testing::WithParamInterface<PaneCase> {};

TEST_P(PresetBrowserPaneWidth, GridColumnsFollowTheWidth) {
    browser.resize(GetParam().paneWidth, 600);
    browser.buildViews();
    const int columns = GetParam().columns;
    // Division rounded up: three columns give (7 + 2) / 3 = 3 rows, one column gives 7 / 1 = 7.
    const int rows = (7 + columns - 1) / columns;
    EXPECT_EQ(browser.documentView()->size(), QSize(columns * 103, rows * 128));
    // The grid fills row by row. With three columns preset 5 lies in column 2 of row 1, at x = 206
    // and y = 5 + 128 = 133.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(browser.presetTiles()[size_t(k)]->pos(),
                  QPoint(103 * (k % columns), 5 + 128 * (k / columns)))
            << "preset " << k;
}

INSTANTIATE_TEST_SUITE_P(Widths, PresetBrowserPaneWidth,
                         testing::Values(PaneCase{"Usual320", 320, 3},   // the pane as laid out
                                         PaneCase{"Exactly309", 309, 3}, // three tiles exactly
                                         PaneCase{"Narrow80", 80, 1}),   // narrower than a tile: one column
                         [](const testing::TestParamInfo<PaneCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PresetBrowser, CategoryClickListsThatEffectAndAppliesItsDefaults) {
    // No buildViews() before this: the click itself builds the grid, and the delegate hears of the
    // choice in the same step.
    browser.categoryTiles()[1]->click();

    EXPECT_EQ(browser.selectedEffect(), 1);
    EXPECT_EQ(titles(browser.presetTiles()), (std::vector<std::string>{"Dusk", "Sepia"})) << "sorted by name";
    for (const PresetBrowserButton* tile : browser.presetTiles())
        EXPECT_EQ(tile->tag(), 1);
    EXPECT_EQ(delegate.selected, (std::vector<Request>{{"", 1}})) << "empty name: the effect's defaults";
    EXPECT_FALSE(browser.categoryTiles()[0]->isMarked());
    EXPECT_TRUE(browser.categoryTiles()[1]->isMarked());
}

TEST_F(PresetBrowser, CategoryWithoutPresetsKeepsTheGridButSwitchesTheEffect) {
    second.presets.clear();
    browser.buildViews();
    // Kept to compare addresses after the click; the same address shows that the grid was left
    // alone.
    const PresetCategoryListDocView* grid = browser.documentView();

    // Switching the effect and listing its presets are separate steps. With nothing to list, the
    // grid still shows the first effect's presets, but the selection, the mark and the request to
    // the delegate move to the second.
    browser.categoryTiles()[1]->click();

    EXPECT_EQ(browser.selectedEffect(), 1);
    EXPECT_EQ(browser.documentView(), grid) << "not rebuilt";
    EXPECT_EQ(titles(browser.presetTiles()), first.presets);
    EXPECT_EQ(delegate.selected, (std::vector<Request>{{"", 1}}));
    EXPECT_TRUE(browser.categoryTiles()[1]->isMarked());
}

TEST_F(PresetBrowser, PresetClickSendsItsExactNameAndEffect) {
    // '&' would be a keyboard mnemonic in a button's text; the name must
    // still come back whole and show as written.
    first.presets = {"Kühl", "Warm & Cosy"};
    browser.buildViews();

    // Index 0 is "Kühl" and index 1 "Warm & Cosy", already in sorted order, so the requests arrive
    // in the order of the clicks.
    browser.presetTiles()[0]->click();
    browser.presetTiles()[1]->click();

    EXPECT_EQ(delegate.selected, (std::vector<Request>{{"Kühl", 0}, {"Warm & Cosy", 0}}));
    EXPECT_EQ(browser.nameLabels()[0]->text().toStdString(), "Kühl");
    EXPECT_EQ(browser.nameLabels()[1]->text(), "Warm & Cosy");
    EXPECT_EQ(browser.selectedEffect(), 0) << "choosing a preset keeps the category";
}

TEST_F(PresetBrowser, EditButtonShowsAndHidesDeleteButtonsAndRebuildsKeepTheMode) {
    browser.buildViews();
    browser.editButton()->click();
    EXPECT_TRUE(browser.isEditing());
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 7);

    // A rebuild makes new delete buttons, so the mode has to live in the browser and be applied to
    // them again.
    browser.buildViews();
    EXPECT_TRUE(browser.isEditing());
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 7) << "new delete buttons follow the mode";

    browser.editButton()->click();
    EXPECT_FALSE(browser.isEditing());
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 0);
}

TEST_F(PresetBrowser, DeletingInEditModeRemovesTheTileAndEndsEditMode) {
    browser.buildViews();
    browser.editButton()->click();

    // Index 1 is "B" in the sorted list. FakeDelegate removes it from the effect's presets, so the
    // grid built afterwards reads six names.
    browser.deleteButtonList()[1]->click();

    EXPECT_EQ(delegate.deleted, (std::vector<Request>{{"B", 0}}));
    EXPECT_TRUE(delegate.selected.empty()) << "deleting applies nothing";
    EXPECT_EQ(titles(browser.presetTiles()), (std::vector<std::string>{"A", "C", "D", "E", "F", "G"}));
    EXPECT_EQ(browser.deleteButtonList().size(), 6u);
    EXPECT_FALSE(browser.isEditing());
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 0);
    // Six presets fill two rows of three: 2 * 128 = 256 high, the width unchanged.
    EXPECT_EQ(browser.documentView()->size(), QSize(309, 256));
}

TEST_F(PresetBrowser, RepeatedRebuildsLeaveOneStripOneBarOneEditButton) {
    for (int i = 0; i < 3; ++i)
        browser.buildViews();
    browser.categoryTiles()[1]->click(); // rebuilds from inside a tile's click

    // Direct children only, so the name labels and tiles inside the grid are not counted. No
    // events have run since the rebuilds, so the counts also show that replaced views leave the
    // browser at once and do not stay as children until they are deleted.
    const auto direct = Qt::FindDirectChildrenOnly;
    EXPECT_EQ(browser.findChildren<PresetBrowserButton*>(direct).size(), 2u) << "one tile per effect";
    EXPECT_EQ(browser.findChildren<QLabel*>(direct).size(), 1u) << "one bottom bar";
    EXPECT_EQ(browser.findChildren<QScrollArea*>(direct).size(), 1u) << "one grid";
    // The second effect is listed now: two category tiles, one edit button, and two presets with
    // two buttons each make seven.
    EXPECT_EQ(browser.findChildren<PresetBrowserButton*>().size(), 2u + 1u + 2u * 2u)
        << "strip, edit button, and a tile and a delete button per preset";

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(browser.categoryTiles().size(), 2u);
    EXPECT_EQ(titles(browser.presetTiles()), (std::vector<std::string>{"Dusk", "Sepia"}))
        << "still usable after the old views are gone";
}

TEST_F(PresetBrowser, AppliedPresetIsFramedWhileItsEffectIsListed) {
    browser.buildViews();
    // Fetches the tiles anew on each call, so the same lambda works after a rebuild has replaced
    // them.
    auto marked = [this] {
        std::vector<std::string> out;
        for (const PresetBrowserButton* tile : browser.presetTiles())
            if (tile->isMarked())
                out.push_back(tile->title());
        return out;
    };

    browser.setAppliedPreset(0, "C");
    EXPECT_EQ(marked(), std::vector<std::string>{"C"});
    browser.buildViews();
    EXPECT_EQ(marked(), std::vector<std::string>{"C"}) << "kept across a rebuild";

    // The applied preset is a pair of effect and name. The grid still lists effect 0, so "C" of
    // effect 1 marks nothing there.
    browser.setAppliedPreset(1, "C");
    EXPECT_TRUE(marked().empty()) << "same name, other effect";
    browser.setAppliedPreset(0, "");
    EXPECT_TRUE(marked().empty()) << "an effect's defaults are no preset";
}

TEST_F(PresetBrowser, MissingPicturesLeaveWorkingTiles) {
    FakeEffect bare{"Bare", "no-such-picture.png", {"Plain"}};
    // Replaces the list after the strip was laid out; buildViews() has to lay out the strip again
    // for the new effect to get its tile.
    delegate.effects = {&first, &bare};
    browser.buildViews();

    PresetBrowserButton* category = browser.categoryTiles()[1];
    EXPECT_FALSE(category->hasPicture());
    EXPECT_FALSE(category->size().isEmpty()) << "large enough to click";
    category->click();
    ASSERT_EQ(browser.presetTiles().size(), 1u);
    EXPECT_FALSE(browser.presetTiles()[0]->hasPicture());
    browser.presetTiles()[0]->click();
    // Two requests: the category click asks for the defaults, then the tile click for the preset.
    EXPECT_EQ(delegate.selected, (std::vector<Request>{{"", 1}, {"Plain", 1}}));
}

TEST_F(PresetBrowser, ThumbnailsAreReducedButNeverEnlarged) {
    TgRegisterNamedImage("test-thumb-large", filled(200, 200, Qt::red));
    TgRegisterNamedImage("test-thumb-small", filled(40, 40, Qt::green));
    first.presets = {"Large", "Small"};
    first.thumbnails = {{"Large", "test-thumb-large"}, {"Small", "test-thumb-small"}};
    browser.buildViews();

    // Grabbed before the named images are replaced by null ones. A tile is 103 points across, so
    // (4, 4) and (98, 98) lie close to opposite corners.
    const QImage large = browser.presetTiles()[0]->grab().toImage();
    const QImage small = browser.presetTiles()[1]->grab().toImage();
    TgRegisterNamedImage("test-thumb-large", QImage());
    TgRegisterNamedImage("test-thumb-small", QImage());

    EXPECT_EQ(large.pixelColor(4, 4), QColor(Qt::red)) << "fills the tile";
    EXPECT_EQ(large.pixelColor(98, 98), QColor(Qt::red));
    // A 40 x 40 picture centred in 103 starts near 31 and ends near 71. So 51 and 32 fall inside
    // it, and 20 falls outside, where an enlarged picture would show green.
    EXPECT_EQ(small.pixelColor(51, 51), QColor(Qt::green)) << "centred";
    EXPECT_NE(small.pixelColor(20, 20), QColor(Qt::green)) << "kept at 40 x 40";
    EXPECT_EQ(small.pixelColor(32, 32), QColor(Qt::green));
}

TEST_F(PresetBrowser, DeleteButtonShowsItsPressedPictureOnlyWhileDown) {
    TgRegisterNamedImage("butn-close.png", filled(17, 17, Qt::blue));
    TgRegisterNamedImage("butn-close-OVER.png", filled(17, 17, Qt::yellow));
    browser.buildViews();
    // The names are cleared before the button is drawn, so the checks below also need the button
    // to have kept both pictures since it was built.
    TgRegisterNamedImage("butn-close.png", QImage());
    TgRegisterNamedImage("butn-close-OVER.png", QImage());

    PresetBrowserButton* button = browser.deleteButtonList()[0];
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
    // setDown() changes the look without sending a click, so no preset is deleted.
    button->setDown(true);
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::yellow));
    button->setDown(false);
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST_F(PresetBrowser, BarKeepsToTheBottomAndTheGridFollowsTheHeight) {
    browser.buildViews();
    // Only the grid takes the new width of 360. The bar keeps its 320 and moves down to 700 - 26 =
    // 674.
    browser.resize(360, 700);
    EXPECT_EQ(browser.buttonFloatingBottomBar()->geometry(), QRect(0, 674, 320, 26));
    EXPECT_EQ(browser.scroller()->geometry(), QRect(0, 100, 360, 700 - 100 - 26));
    // 110 - 100 - 26 would be -16, so the height has to be held at zero.
    browser.resize(360, 110);
    EXPECT_EQ(browser.scroller()->height(), 0) << "squeezed out, never negative";
}

TEST_F(PresetBrowser, CancelAndChangePaintStyle) {
    browser.cancel(nullptr);
    EXPECT_EQ(delegate.cancels, 1);

    // QPointer turns null when the widget is destroyed, which lets the test tell removal from
    // deletion: the widget loses its parent at once, but is destroyed only when the deferred
    // deletions run.
    QPointer<QWidget> old = new QWidget(&browser);
    browser.setPresetList(old);
    browser.changePaintStyle(nullptr);
    EXPECT_EQ(browser.presetList(), nullptr);
    EXPECT_EQ(old->parentWidget(), nullptr) << "removed from the pane";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    browser.changePaintStyle(nullptr); // nothing left to remove
}

// Thumbnail files are decoded off the UI thread: the grid is there at once
// without pictures, which arrive through the event loop; a file declaring a
// huge picture stays without one and holds up nothing.
TEST_F(PresetBrowser, ThumbnailFilesArriveAfterTheGridWithoutTheBomb) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const std::string folder = files.path().toStdString();
    sx::ImageRgbaBytes small(60, 60);
    // The alpha value comes first: this is opaque green, checked further down as QColor(0, 200,
    // 0).
    sx::ImageFill(&small, sx::RgbaBytes{255, 0, 200, 0});
    ASSERT_TRUE(sx::WritePNG(&small, folder + "/good.png"));
    sx::ImageRgbaBytes huge(1100, 1000); // over the thumbnail pixel limit
    ASSERT_TRUE(sx::WriteJPEG(&huge, folder + "/bomb.jpg", 0.5f));
    // One refused for its size, one good and one that does not exist, already sorted by name, so
    // the tile indexes below follow this order.
    first.presets = {"Bomb", "Good", "Missing"};
    first.thumbnails = {
        {"Bomb", folder + "/bomb.jpg"}, {"Good", folder + "/good.png"}, {"Missing", folder + "/none.png"}};

    browser.buildViews();
    ASSERT_EQ(titles(browser.presetTiles()), (std::vector<std::string>{"Bomb", "Good", "Missing"}));
    // Nothing has run the event loop since buildViews(), so no picture can have been delivered
    // yet, however fast the decoding was.
    for (const PresetBrowserButton* tile : browser.presetTiles())
        EXPECT_FALSE(tile->hasPicture()) << tile->title() << " not decoded on the UI thread";

    browser.thumbnailLoader()->waitForPending();
    EXPECT_FALSE(browser.presetTiles()[0]->hasPicture());
    EXPECT_TRUE(browser.presetTiles()[1]->hasPicture());
    EXPECT_FALSE(browser.presetTiles()[2]->hasPicture());
    // The 60 x 60 picture is centred in the 103-point tile, so (50, 50) lies well inside it.
    EXPECT_EQ(browser.presetTiles()[1]->grab().toImage().pixelColor(50, 50), QColor(0, 200, 0));
}

// A rebuild while pictures are on their way: the old tiles get nothing (they
// are gone), the new ones get theirs.
TEST_F(PresetBrowser, ARebuildDropsPicturesForTheOldTiles) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const std::string path = files.path().toStdString() + "/good.png";
    sx::ImageRgbaBytes small(40, 40);
    sx::ImageFill(&small, sx::RgbaBytes{255, 200, 0, 0});
    ASSERT_TRUE(sx::WritePNG(&small, path));
    first.presets = {"One"};
    first.thumbnails = {{"One", path}};
    browser.buildViews();
    // The second build follows without running events, so the first one's picture may still be on
    // its way to a tile that has been replaced.
    browser.buildViews();
    // The old tiles are destroyed before the pictures are waited for. A loader still holding on to
    // one of them would now reach a deleted widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    browser.thumbnailLoader()->waitForPending();
    ASSERT_EQ(browser.presetTiles().size(), 1u);
    EXPECT_TRUE(browser.presetTiles()[0]->hasPicture());
}

// The bar's "On my photo" toggle shows and changes the application's choice,
// and the grid is built again for it.
TEST_F(PresetBrowser, OnMyPhotoToggleFollowsTheApplicationsChoice) {
    // Set before the build, because the toggle takes its first state from the delegate.
    delegate.onPhoto = true;
    browser.buildViews();
    ASSERT_NE(browser.photoToggle(), nullptr);
    EXPECT_TRUE(browser.photoToggle()->isChecked());
    // Comparing addresses is enough to show new tiles: the old ones still await their deferred
    // deletion, so their memory cannot have been used again.
    const PresetBrowserButton* before = browser.presetTiles().front();
    browser.photoToggle()->click();
    EXPECT_FALSE(delegate.onPhoto);
    EXPECT_FALSE(browser.photoToggle()->isChecked());
    EXPECT_NE(browser.presetTiles().front(), before) << "tiles made again";
    // The toggle is fetched from the browser again, not kept in a variable, since the click before
    // has rebuilt the views.
    browser.photoToggle()->click();
    EXPECT_TRUE(delegate.onPhoto);
}

TEST(PresetBrowserWithoutDelegate, LaysOutNothingAndIgnoresClicks) {
    PresetCategoryList browser;
    browser.resize(320, 400);
    browser.layOutCategories();
    EXPECT_TRUE(browser.categoryTiles().empty());
    browser.buildViews();
    EXPECT_TRUE(browser.presetTiles().empty());
    // Even without effects a document view is made. It has the three columns that fit in 320,
    // hence 309, and no rows, hence a height of 0.
    EXPECT_EQ(browser.documentView()->size(), QSize(309, 0));
    // There is no one to pass the cancel on to; the call must simply return.
    browser.cancel(nullptr);
}

} // namespace
