// SPDX-License-Identifier: GPL-3.0-or-later
// The thumbnail lists: which files they show, in which order and where, when
// they are built, what a tile reports, and the current choice's mark.
#include "Antique.h"
#include "GenericImageList.h"
#include "GenericImageListProtocol.h"
#include "QtPanel.h"
#include "Tintaglow.h"
#include "panel_test_support.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QUrl>
#include <QMimeData>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Exercises the thumbnail lists alone and then inside the effects' panels. The fixture fills a
// temporary resources folder, a list is given its folder name and a size, and showing it builds
// the grid of tiles. A click on a tile travels through the delegate, recorded here as pairs of
// list name and file name, or lands in an effect's settings when a panel owns the list. The last
// test adds and removes the user's own pictures, which is why the data folder is redirected too.
struct RecordingListDelegate : GenericImageListProtocol {
    std::vector<std::pair<std::string, std::string>> choices;
    void imageSelected(const std::string& listName, const std::string& title) override {
        choices.emplace_back(listName, title);
    }
};

class ImageList : public testing::Test {
  protected:
    void SetUp() override {
        // The user's own pictures live under the data folder: a fresh one.
        previousData_ = qgetenv("XDG_DATA_HOME");
        // Must happen before any list is made, or pictures from the real data folder could appear
        // among the tiles and upset the exact comparisons.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        for (const char* name :
             {"Bricks.png", "a-none.png", "grunge-02.jpg", "0a-none.png", "photo.JPG", "cloth.jpg"})
            ASSERT_TRUE(resources.writeListImage("Overlays", name));
        // Not listed: endings in another letter case or spelling, a border's
        // portrait form (shown through its landscape form), and folders.
        for (const char* name : {"photo.Jpg", "scan.jpeg", "notes.txt", "Bricks.portrait.png"})
            ASSERT_TRUE(resources.writeImage("Overlays", name));
        // A folder whose name ends like a picture's, so a match on the ending alone would list it.
        QDir(resources.path()).mkpath("Overlays/sub.png");
    }

    // Reads the full file names, in tile order, from the "title" property. The Add tile is not
    // among them, which is why the result can be compared with kListed directly.
    std::vector<std::string> titles(const GenericImageList& list) {
        std::vector<std::string> out;
        for (QToolButton* tile : list.tiles())
            out.push_back(tile->property("title").toString().toStdString());
        return out;
    }

    // An empty saved value stands for a variable that was not set, so it is removed again instead
    // of being left behind as an empty string.
    void TearDown() override {
        if (previousData_.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousData_);
    }

    QTemporaryDir data;
    TgTempResources resources;
    TgCurrentQtPlatform platform;

  private:
    QByteArray previousData_;
};

// The order ignores case: "a-none.png" comes before "Bricks.png", whereas plain byte order would
// put the capital B first. Tests use positions in this list, such as index 5 for "photo.JPG", so a
// new fixture picture shifts them.
const std::vector<std::string> kListed = {"0a-none.png", "a-none.png",    "Bricks.png",
                                          "cloth.jpg",   "grunge-02.jpg", "photo.JPG"};

TEST_F(ImageList, ListsTheFourEndingsSortedIgnoringCase) {
    GenericImageList list;
    EXPECT_TRUE(list.listEdgeImages().empty()) << "no list name yet";
    list.setList("Overlays");
    EXPECT_EQ(list.listEdgeImages(), kListed);
    list.setList("NoSuchFolder");
    EXPECT_TRUE(list.listEdgeImages().empty());
}

// 350 / 100 gives three whole columns, with 50 points left over. Tile i sits at column i % 3 and
// row i / 3, so tile 4 is at (100, 100). Six pictures fill two rows and the Add tile starts a
// third, which makes the content 300 x 300.
TEST_F(ImageList, PlacesThreeTilesARowAt350PointsWide) {
    GenericImageList list;
    list.resize(350, 250);
    list.setList("Overlays");
    list.show();
    ASSERT_TRUE(list.isBuilt());
    ASSERT_EQ(titles(list), kListed);
    const std::vector<QPoint> expected = {{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.tiles()[i]->geometry(), QRect(expected[i], QSize(100, 100))) << kListed[i];
    }
    EXPECT_EQ(list.scroller()->geometry(), QRect(0, 0, 350, 250));
    EXPECT_EQ(list.scroller()->widget()->size(), QSize(300, 300)) << "a third row for the Add tile";
    EXPECT_EQ(list.tiles()[2]->toolTip(), "Bricks") << "the name without its extension";
}

// 60 / 100 would give no columns at all; one is the least, so tile i sits at y = i * 100.
TEST_F(ImageList, NarrowerThanATileShowsOneColumn) {
    GenericImageList list;
    list.resize(60, 200);
    list.setList("Overlays");
    list.show();
    ASSERT_EQ(list.tiles().size(), kListed.size());
    for (size_t i = 0; i < kListed.size(); ++i)
        EXPECT_EQ(list.tiles()[i]->pos(), QPoint(0, int(i) * 100));
}

TEST_F(ImageList, BuiltOnceWhenFirstShown) {
    GenericImageList list;
    list.resize(350, 250);
    list.show();
    EXPECT_FALSE(list.isBuilt()) << "nothing to build without a list name";
    list.hide();
    list.setList("Overlays");
    EXPECT_FALSE(list.isBuilt()) << "naming builds nothing by itself";
    list.show();
    ASSERT_TRUE(list.isBuilt());
    QScrollArea* scroller = list.scroller();
    QToolButton* first = list.tiles().front();

    // This file appears after the grid was built. Naming the same list again, hiding and showing,
    // and even calling buildViews() directly must leave the scroller, the tiles and their titles
    // as they were.
    ASSERT_TRUE(resources.writeListImage("Overlays", "added.png"));
    list.setList("Overlays");
    list.hide();
    list.show();
    list.buildViews();
    EXPECT_EQ(list.scroller(), scroller);
    EXPECT_EQ(list.tiles().front(), first);
    EXPECT_EQ(titles(list), kListed) << "the grid stays as built";
}

TEST_F(ImageList, MissingFolderGivesAnEmptyGrid) {
    GenericImageList list;
    list.resize(350, 250);
    // The base fixture writes nothing into this folder, so there are no picture tiles, but the
    // list still takes the user's pictures and keeps one row of 100 for the Add tile.
    list.setList("OldBorders");
    list.show();
    ASSERT_TRUE(list.isBuilt());
    EXPECT_TRUE(list.tiles().empty());
    EXPECT_EQ(list.scroller()->widget()->height(), 100) << "only the Add tile";

    GenericImageList other; // a list that takes no pictures of the user's
    other.resize(350, 250);
    other.setList("NoSuchFolder");
    other.show();
    // With neither pictures nor an Add tile there are no rows, so the content height is 0.
    EXPECT_EQ(other.addTile(), nullptr);
    EXPECT_EQ(other.scroller()->widget()->height(), 0);
}

TEST_F(ImageList, TileReportsItsFileNameAndBecomesTheMarkedOne) {
    RecordingListDelegate delegate;
    GenericImageList list;
    list.resize(350, 250);
    list.setList("Overlays");
    list.show();
    list.tiles()[5]->click(); // no delegate: nothing reported, nothing breaks
    list.setDelegate(&delegate);
    list.tiles()[5]->click();
    // One entry after two clicks: the click made before the delegate was set is not delivered
    // later.
    ASSERT_EQ(delegate.choices.size(), 1u);
    EXPECT_EQ(delegate.choices[0], std::make_pair(std::string("Overlays"), std::string("photo.JPG")));
    EXPECT_EQ(list.markedTitle(), "photo.JPG");
    // Counts the checked tiles, because markedTitle() alone would not show a second tile left
    // checked.
    int marked = 0;
    for (QToolButton* tile : list.tiles())
        marked += tile->isChecked();
    EXPECT_EQ(marked, 1);
}

TEST_F(ImageList, TileWithoutThumbnailShowsItsName) {
    // writeImage() gives the list a picture without a thumbnail, writeListImage() one with it; the
    // two tiles are told apart by their titles below.
    ASSERT_TRUE(resources.writeImage("Overlays", "bare.png"));
    ASSERT_TRUE(resources.writeListImage("Overlays", "pictured.png"));
    GenericImageList list;
    list.resize(350, 250);
    list.setList("Overlays");
    list.show();
    for (QToolButton* tile : list.tiles()) {
        const QString title = tile->property("title").toString();
        if (title == "bare.png") {
            EXPECT_TRUE(tile->icon().isNull());
            EXPECT_EQ(tile->text(), "bare");
        } else if (title == "pictured.png") {
            EXPECT_FALSE(tile->icon().isNull());
            EXPECT_LE(tile->iconSize().width(), 60) << "never scaled up";
        }
    }
}

// Through the effects' panels: the choices land in the effect, each "none"
// name clears, and the current choice is the marked tile.
class ImageListInPanels : public ImageList {
  protected:
    void SetUp() override {
        // The base set-up comes first, since it redirects the data folder and writes the overlay
        // pictures that the background lists need.
        ImageList::SetUp();
        for (const char* name : {"a-none.png", "frame.png"})
            ASSERT_TRUE(resources.writeListImage("OldBorders", name));
    }

    // Loads the panel that holds the named list: the second view for "backgroundList", the third
    // for any other name. The list builds only when shown, so the panel is shown first. Returns
    // null when the list is missing or not built, and callers assert on that before using it.
    GenericImageList* shownList(AgedPhotoEffect& effect, const char* name) {
        QWidget* view = TgPanelWidget(std::string(name) == "backgroundList" ? effect.loadEffectView2()
                                                                            : effect.loadEffectView3());
        view->resize(350, 400);
        view->show();
        auto* list = view->findChild<GenericImageList*>(name);
        return list && list->isBuilt() ? list : nullptr;
    }
    // Matches the whole file name, letter case included, and returns null when no tile has it. The
    // tests click the result directly, so the name must be one the fixture wrote.
    QToolButton* tile(GenericImageList* list, const char* title) {
        for (QToolButton* each : list->tiles())
            if (each->property("title").toString() == title)
                return each;
        return nullptr;
    }
};

TEST_F(ImageListInPanels, ChoicesReachTheEffectAndRenderLater) {
    Tintaglow tintaglow;
    TgRecordingDelegate delegate;
    tintaglow.setDelegate(&delegate);
    GenericImageList* textures = shownList(tintaglow, "backgroundList");
    GenericImageList* borders = shownList(tintaglow, "borderList");
    ASSERT_TRUE(textures && borders);
    EXPECT_EQ(textures->markedTitle(), "grunge-02.jpg") << "the default background is marked";
    EXPECT_EQ(borders->markedTitle(), "a-none.png") << "no border: the none entry is marked";

    tile(textures, "Bricks.png")->click();
    EXPECT_EQ(tintaglow.settings.backGroundFileName, "Bricks.png");
    // A choice must not render on the spot: it schedules one render, and the two clicks together
    // give two deferred ones.
    EXPECT_EQ(delegate.counts->immediate, 0);
    EXPECT_EQ(delegate.counts->scheduled, 1);
    tile(borders, "frame.png")->click();
    EXPECT_EQ(tintaglow.settings.borderFileName, "frame.png");
    EXPECT_TRUE(delegate.waitForDeferredRenders());
    EXPECT_EQ(delegate.counts->deferred, 2);

    // A preset changes the choice behind the lists' backs; the next refresh
    // moves the marks and stores nothing.
    tintaglow.settings.backGroundFileName = "cloth.jpg";
    // With no border file name set, the mark goes back to the none entry.
    tintaglow.settings.borderFileName.reset();
    tintaglow.loadEffectView2();
    tintaglow.loadEffectView3();
    EXPECT_EQ(textures->markedTitle(), "cloth.jpg");
    EXPECT_EQ(borders->markedTitle(), "a-none.png");
    // Still 2, the count from the two clicks: moving the marks must not pass for a new choice and
    // schedule a render.
    EXPECT_EQ(delegate.counts->scheduled, 2);
}

TEST_F(ImageListInPanels, EachEffectsNoneNamesClear) {
    Tintaglow tintaglow;
    Antique antique;
    GenericImageList* tintaglowTextures = shownList(tintaglow, "backgroundList");
    GenericImageList* antiqueBorders = shownList(antique, "borderList");
    ASSERT_TRUE(tintaglowTextures && antiqueBorders);

    tile(tintaglowTextures, "0a-none.png")->click();
    EXPECT_FALSE(tintaglow.settings.backGroundFileName.has_value());
    EXPECT_EQ(tintaglow.backgroundImage, nullptr);

    // Set by hand first, so that the click has something to clear; otherwise the check would pass
    // without the click doing anything.
    antique.settings.borderFileName = "frame.png";
    tile(antiqueBorders, "a-none.png")->click();
    EXPECT_FALSE(antique.settings.borderFileName.has_value());
}

// The user's own pictures: "Add…" is the last tile; what it brings in is
// listed after the shipped pictures and chosen at once; a drop adds the same
// way; a user's picture goes to the trash from its menu, a shipped one never.
TEST_F(ImageList, AddDropAndRemoveTheUsersOwnPictures) {
    // Stands for a folder of the user's, apart from both the resources and the data folder, so the
    // test can check at the end that the original is still there.
    QTemporaryDir outside;
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(outside.filePath("attic.png"), "PNG"));
    ASSERT_TRUE(picture.save(outside.filePath("barn.jpg"), "JPEG"));
    // Opening for writing is enough to create the file; it stays empty.
    ASSERT_TRUE(QFile(outside.filePath("notes.txt")).open(QIODevice::WriteOnly));

    RecordingListDelegate delegate;
    GenericImageList list;
    list.setDelegate(&delegate);
    list.resize(350, 250);
    list.setList("Overlays");
    QStringList problems;
    // These two hooks take the place of the message and the file dialog, which would otherwise
    // wait for a person. Both must be set before the Add tile is clicked.
    list.tellProblem = [&](QWidget*, const QString& problem) { problems << problem; };
    list.chooseFiles = [&](QWidget*) {
        return QStringList{outside.filePath("attic.png"), outside.filePath("notes.txt")};
    };
    list.show();
    ASSERT_NE(list.addTile(), nullptr);
    EXPECT_EQ(list.addTile()->pos(), QPoint(0, 2 * GenericImageList::kTileSize)) << "after six tiles, 3 a row";

    list.addTile()->click();
    std::vector<std::string> expected = kListed;
    // Appended, not sorted in: by name "attic.png" would come between "a-none.png" and
    // "Bricks.png", but the user's pictures follow all the shipped ones.
    expected.push_back("attic.png");
    EXPECT_EQ(titles(list), expected);
    // One batch held a picture and a text file: the refusal is reported once and does not keep the
    // picture out.
    EXPECT_EQ(problems.size(), 1) << "notes.txt is no picture";
    ASSERT_FALSE(delegate.choices.empty());
    EXPECT_EQ(delegate.choices.back().second, "attic.png");
    EXPECT_EQ(list.markedTitle(), "attic.png");
    EXPECT_FALSE(list.tiles().back()->icon().isNull()) << "its thumbnail was made";

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(outside.filePath("barn.jpg"))});
    // Drag and drop is imitated by sending the two events straight to the list. The mime data must
    // outlive both, since the events only point to it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &drop);
    // Lets queued work run before the grid is read.
    QCoreApplication::processEvents();
    expected.push_back("barn.jpg");
    EXPECT_EQ(titles(list), expected);

    list.removeUserImage("attic.png");
    // A shipped picture is refused with a second problem report, and its tile and file both stay.
    list.removeUserImage("Bricks.png");
    expected.erase(std::find(expected.begin(), expected.end(), "attic.png"));
    EXPECT_EQ(titles(list), expected);
    EXPECT_EQ(problems.size(), 2) << "a shipped picture is not the user's to remove";
    EXPECT_TRUE(QFile::exists(resources.path() + "/Overlays/Bricks.png"));
    EXPECT_TRUE(QFile::exists(outside.filePath("attic.png"))) << "the original stays";
    // processEvents() does not deliver deferred deletions, so they are flushed here, while the
    // list and the temporary folders still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
