// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetBrowserButton.h"
#include "PresetCategoryList.h"
#include "PresetCategoryListDocView.h"
#include "QtImageBridge.h"
#include "preset_browser_fakes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

std::vector<std::string> titles(const std::vector<PresetBrowserButton*>& buttons) {
    std::vector<std::string> out;
    for (const PresetBrowserButton* button : buttons)
        out.push_back(button->title());
    return out;
}

int visibleCount(const std::vector<PresetBrowserButton*>& buttons) {
    return int(std::count_if(buttons.begin(), buttons.end(), [](auto* b) { return !b->isHidden(); }));
}

// Two effects with 150 x 100 category pictures (so a 320-point pane has a
// strip 100 points high): the first with seven presets, the second with two.
class PresetBrowser : public testing::Test {
  protected:
    void SetUp() override {
        TgRegisterNamedImage("test-category-0", filled(150, 100, Qt::darkYellow));
        TgRegisterNamedImage("test-category-1", filled(150, 100, Qt::darkCyan));
        delegate.effects = {&first, &second};
        browser.resize(320, 600);
        browser.setDelegate(&delegate);
        browser.show();
        browser.layOutCategories();
    }
    void TearDown() override {
        TgRegisterNamedImage("test-category-0", QImage());
        TgRegisterNamedImage("test-category-1", QImage());
        // Rebuilt widgets are deleted in the event loop; run those deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeEffect first{"First", "test-category-0", {"A", "B", "C", "D", "E", "F", "G"}};
    FakeEffect second{"Second", "test-category-1", {"Sepia", "Dusk"}};
    FakeDelegate delegate;
    PresetCategoryList browser;
};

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
    EXPECT_EQ(browser.scroller()->geometry(), QRect(0, 100, 320, 600 - 100 - 26));
    EXPECT_EQ(browser.scroller()->widget(), browser.documentView());
    EXPECT_EQ(browser.documentView()->size(), QSize(309, 384));

    ASSERT_EQ(browser.presetTiles().size(), 7u);
    EXPECT_EQ(titles(browser.presetTiles()), first.presets);
    EXPECT_EQ(browser.presetTiles()[6]->geometry(), QRect(0, 261, 103, 103));
    EXPECT_EQ(browser.presetTiles()[2]->geometry(), QRect(206, 5, 103, 103));
    EXPECT_EQ(browser.nameLabels()[6]->geometry(), QRect(0, 364, 103, 20));
    EXPECT_EQ(browser.nameLabels()[6]->text(), "G");
    EXPECT_EQ(browser.deleteButtonList()[6]->geometry(), QRect(8, 261, 17, 17));
    EXPECT_EQ(titles(browser.deleteButtonList()), first.presets);
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 0) << "hidden outside edit mode";
    for (const PresetBrowserButton* tile : browser.presetTiles())
        EXPECT_EQ(tile->tag(), 0);

    ASSERT_NE(browser.buttonFloatingBottomBar(), nullptr);
    EXPECT_EQ(browser.buttonFloatingBottomBar()->geometry(), QRect(0, 574, 320, 26));
    ASSERT_NE(browser.editButton(), nullptr);
    EXPECT_EQ(browser.editButton()->parentWidget(), browser.buttonFloatingBottomBar());
    EXPECT_EQ(browser.editButton()->geometry(), QRect(280, 3, 17, 17));
}

struct PaneCase {
    const char* name;
    int paneWidth;
    int columns;
};

void PrintTo(const PaneCase& c, std::ostream* os) {
    *os << c.name;
}

class PresetBrowserPaneWidth : public PresetBrowser, public testing::WithParamInterface<PaneCase> {};

TEST_P(PresetBrowserPaneWidth, GridColumnsFollowTheWidth) {
    browser.resize(GetParam().paneWidth, 600);
    browser.buildViews();
    const int columns = GetParam().columns;
    const int rows = (7 + columns - 1) / columns;
    EXPECT_EQ(browser.documentView()->size(), QSize(columns * 103, rows * 128));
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
    browser.categoryTiles()[1]->click();

    EXPECT_EQ(browser.selectedEffect(), 1);
    EXPECT_EQ(titles(browser.presetTiles()), second.presets);
    for (const PresetBrowserButton* tile : browser.presetTiles())
        EXPECT_EQ(tile->tag(), 1);
    EXPECT_EQ(delegate.selected, (std::vector<Request>{{"", 1}})) << "empty name: the effect's defaults";
    EXPECT_FALSE(browser.categoryTiles()[0]->isMarked());
    EXPECT_TRUE(browser.categoryTiles()[1]->isMarked());
}

TEST_F(PresetBrowser, CategoryWithoutPresetsKeepsTheGridButSwitchesTheEffect) {
    second.presets.clear();
    browser.buildViews();
    const PresetCategoryListDocView* grid = browser.documentView();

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
    first.presets = {"Warm & Cosy", "Kühl"};
    browser.buildViews();

    browser.presetTiles()[0]->click();
    browser.presetTiles()[1]->click();

    EXPECT_EQ(delegate.selected, (std::vector<Request>{{"Warm & Cosy", 0}, {"Kühl", 0}}));
    EXPECT_EQ(browser.nameLabels()[0]->text(), "Warm & Cosy");
    EXPECT_EQ(browser.nameLabels()[1]->text().toStdString(), "Kühl");
    EXPECT_EQ(browser.selectedEffect(), 0) << "choosing a preset keeps the category";
}

TEST_F(PresetBrowser, EditButtonShowsAndHidesDeleteButtonsAndRebuildsKeepTheMode) {
    browser.buildViews();
    browser.editButton()->click();
    EXPECT_TRUE(browser.isEditing());
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 7);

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

    browser.deleteButtonList()[1]->click();

    EXPECT_EQ(delegate.deleted, (std::vector<Request>{{"B", 0}}));
    EXPECT_TRUE(delegate.selected.empty()) << "deleting applies nothing";
    EXPECT_EQ(titles(browser.presetTiles()), (std::vector<std::string>{"A", "C", "D", "E", "F", "G"}));
    EXPECT_EQ(browser.deleteButtonList().size(), 6u);
    EXPECT_FALSE(browser.isEditing());
    EXPECT_EQ(visibleCount(browser.deleteButtonList()), 0);
    EXPECT_EQ(browser.documentView()->size(), QSize(309, 256));
}

TEST_F(PresetBrowser, RepeatedRebuildsLeaveOneStripOneBarOneEditButton) {
    for (int i = 0; i < 3; ++i)
        browser.buildViews();
    browser.categoryTiles()[1]->click(); // rebuilds from inside a tile's click

    const auto direct = Qt::FindDirectChildrenOnly;
    EXPECT_EQ(browser.findChildren<PresetBrowserButton*>(direct).size(), 2u) << "one tile per effect";
    EXPECT_EQ(browser.findChildren<QLabel*>(direct).size(), 1u) << "one bottom bar";
    EXPECT_EQ(browser.findChildren<QScrollArea*>(direct).size(), 1u) << "one grid";
    EXPECT_EQ(browser.findChildren<PresetBrowserButton*>().size(), 2u + 1u + 2u * 2u)
        << "strip, edit button, and a tile and a delete button per preset";

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(browser.categoryTiles().size(), 2u);
    EXPECT_EQ(titles(browser.presetTiles()), second.presets) << "still usable after the old views are gone";
}

TEST_F(PresetBrowser, AppliedPresetIsFramedWhileItsEffectIsListed) {
    browser.buildViews();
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

    browser.setAppliedPreset(1, "C");
    EXPECT_TRUE(marked().empty()) << "same name, other effect";
    browser.setAppliedPreset(0, "");
    EXPECT_TRUE(marked().empty()) << "an effect's defaults are no preset";
}

TEST_F(PresetBrowser, MissingPicturesLeaveWorkingTiles) {
    FakeEffect bare{"Bare", "no-such-picture.png", {"Plain"}};
    delegate.effects = {&first, &bare};
    browser.buildViews();

    PresetBrowserButton* category = browser.categoryTiles()[1];
    EXPECT_FALSE(category->hasPicture());
    EXPECT_FALSE(category->size().isEmpty()) << "large enough to click";
    category->click();
    ASSERT_EQ(browser.presetTiles().size(), 1u);
    EXPECT_FALSE(browser.presetTiles()[0]->hasPicture());
    browser.presetTiles()[0]->click();
    EXPECT_EQ(delegate.selected, (std::vector<Request>{{"", 1}, {"Plain", 1}}));
}

TEST_F(PresetBrowser, ThumbnailsAreReducedButNeverEnlarged) {
    TgRegisterNamedImage("test-thumb-large", filled(200, 200, Qt::red));
    TgRegisterNamedImage("test-thumb-small", filled(40, 40, Qt::green));
    first.presets = {"Large", "Small"};
    first.thumbnails = {{"Large", "test-thumb-large"}, {"Small", "test-thumb-small"}};
    browser.buildViews();

    const QImage large = browser.presetTiles()[0]->grab().toImage();
    const QImage small = browser.presetTiles()[1]->grab().toImage();
    TgRegisterNamedImage("test-thumb-large", QImage());
    TgRegisterNamedImage("test-thumb-small", QImage());

    EXPECT_EQ(large.pixelColor(4, 4), QColor(Qt::red)) << "fills the tile";
    EXPECT_EQ(large.pixelColor(98, 98), QColor(Qt::red));
    EXPECT_EQ(small.pixelColor(51, 51), QColor(Qt::green)) << "centred";
    EXPECT_NE(small.pixelColor(20, 20), QColor(Qt::green)) << "kept at 40 x 40";
    EXPECT_EQ(small.pixelColor(32, 32), QColor(Qt::green));
}

TEST_F(PresetBrowser, DeleteButtonShowsItsPressedPictureOnlyWhileDown) {
    TgRegisterNamedImage("butn-close.png", filled(17, 17, Qt::blue));
    TgRegisterNamedImage("butn-close-OVER.png", filled(17, 17, Qt::yellow));
    browser.buildViews();
    TgRegisterNamedImage("butn-close.png", QImage());
    TgRegisterNamedImage("butn-close-OVER.png", QImage());

    PresetBrowserButton* button = browser.deleteButtonList()[0];
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
    button->setDown(true);
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::yellow));
    button->setDown(false);
    EXPECT_EQ(button->grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST_F(PresetBrowser, BarKeepsToTheBottomAndTheGridFollowsTheHeight) {
    browser.buildViews();
    browser.resize(360, 700);
    EXPECT_EQ(browser.buttonFloatingBottomBar()->geometry(), QRect(0, 674, 320, 26));
    EXPECT_EQ(browser.scroller()->geometry(), QRect(0, 100, 360, 700 - 100 - 26));
    browser.resize(360, 110);
    EXPECT_EQ(browser.scroller()->height(), 0) << "squeezed out, never negative";
}

TEST_F(PresetBrowser, CancelAndChangePaintStyle) {
    browser.cancel(nullptr);
    EXPECT_EQ(delegate.cancels, 1);

    QPointer<QWidget> old = new QWidget(&browser);
    browser.setPresetList(old);
    browser.changePaintStyle(nullptr);
    EXPECT_EQ(browser.presetList(), nullptr);
    EXPECT_EQ(old->parentWidget(), nullptr) << "removed from the pane";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    browser.changePaintStyle(nullptr); // nothing left to remove
}

TEST(PresetBrowserWithoutDelegate, LaysOutNothingAndIgnoresClicks) {
    PresetCategoryList browser;
    browser.resize(320, 400);
    browser.layOutCategories();
    EXPECT_TRUE(browser.categoryTiles().empty());
    browser.buildViews();
    EXPECT_TRUE(browser.presetTiles().empty());
    EXPECT_EQ(browser.documentView()->size(), QSize(309, 0));
    browser.cancel(nullptr);
}

} // namespace
