// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop application wired together: start-up, the three roads of a
// photograph, a photograph that cannot be opened, the Original button, the
// open dialog's types and the window's remembered geometry.
#include "ColorChip.h"
#include "DocumentView.h"
#include "FloatingWindow.h"
#include "HeadsUpDisplay.h"
#include "MouseDownButton.h"
#include "PresetBrowserButton.h"
#include "PresetCategoryList.h"
#include "SavePresetSheet.h"
#include "QtImageBridge.h"
#include "desktop_test_support.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <fstream>

namespace {

// Drives the assembled desktop as a user would, with clicks, drops, mouse events and dialogs
// answered through the runDialog hook, then checks that document, window and shown image agree.
// Renders and the presets pane arrive later on the event loop, so the tests wait in
// TgProcessEventsUntil, waitForRender or spin before they look. Tests that need a picture first
// call openAndRender and keep the image it produced as the baseline for later comparisons.
// ButtonStates lists the enabled flags in mainButtons order, which the expected vectors have to
// follow.
std::vector<bool> ButtonStates(MainWindow& window) {
    std::vector<bool> states;
    for (QAbstractButton* button : window.mainButtons())
        states.push_back(button->isEnabled());
    return states;
}

// One entry per main button. Comparing vectors also compares their lengths, so a ninth button
// would fail here and in the literal list of the start-up test until both are extended.
const std::vector<bool> kAllEnabled(8, true);
const std::vector<bool> kAllDisabled(8, false);

TEST_F(DesktopTest, StartsWithTintaglowAndShowsThePresetsPaneAfterAnEighthOfASecond) {
    EXPECT_EQ(document().currentEffect, 0);
    EXPECT_EQ(document().effects[0]->getEffectName(), "Tintaglow");
    // Only Get Photo until a photograph is loaded; no picture yet.
    EXPECT_EQ(ButtonStates(*window),
              (std::vector<bool>{true, false, false, false, false, false, false, false}));
    EXPECT_FALSE(desktop->image());
    EXPECT_TRUE(desktop->openAction->isEnabled());
    EXPECT_FALSE(desktop->saveAction->isEnabled()) << "nothing to save yet";
    // The effect's panels are in their panes from the start.
    EXPECT_FALSE(window->floatingWindow->effectControls->findChildren<QWidget*>().isEmpty());

    // The chips' colour dialog reports finished choices only, opacity included.
    EXPECT_FALSE(TgSharedColorDialogIsContinuous());
    EXPECT_TRUE(TgSharedColorDialog(window->floatingWindow)->testOption(QColorDialog::ShowAlphaChannel));

    // Has to stand before the wait below, which runs the event loop and lets the pane appear.
    EXPECT_FALSE(window->floatingWindow->isVisible()) << "not before the delay";
    // Two seconds is an upper limit for slow machines: the test proves that the pane comes up
    // after the start, not the exact delay.
    ASSERT_TRUE(TgProcessEventsUntil([this] { return window->floatingWindow->isVisible(); }, 2000));
    EXPECT_TRUE(window->floatingWindow->presetCategoryList->isVisible());
    EXPECT_FALSE(window->floatingWindow->effectControls->isVisible());
}

TEST_F(DesktopTest, PresetBrowserRequestsReachTheDocument) {
    PresetCategoryList* browser = desktop->presetBrowser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(window->floatingWindow->presetCategoryList->isAncestorOf(browser));
    ASSERT_EQ(browser->categoryTiles().size(), 2u) << "one tile per effect";
    ASSERT_TRUE(openAndRender(writePhoto("styled.png")));
    const TgDisplayImage tintaglow = desktop->image();

    // The Antique tile: that effect with its defaults, rendered shortly after.
    browser->categoryTiles()[1]->click();
    EXPECT_EQ(document().currentEffect, 1);
    // The click switches currentEffect at once, but the image follows only when the loop runs.
    // Differing from the Tintaglow image kept above is the sign that the new render has arrived.
    ASSERT_TRUE(TgProcessEventsUntil([&] { return desktop->image() != tintaglow; }));
}

TEST_F(DesktopTest, SavePresetSheetSavesIntoTheBrowserAndShowsARefusalInPlace) {
    ASSERT_TRUE(openAndRender(writePhoto("warm.png")));
    window->floatingWindow->savePresetButton->click();
    SavePresetSheet* sheet = window->savePresetSheet();
    ASSERT_TRUE(sheet->isVisible());

    // A name that is not one file-name component: told in the sheet, which stays.
    sheet->savePresetTextField->setText("a/b");
    sheet->saveButton->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->messageLabel->isVisible());
    EXPECT_FALSE(sheet->messageLabel->text().isEmpty());

    // The refused sheet is still open, so the second try needs no new click on the pane's button.
    sheet->savePresetTextField->setText("Warm");
    sheet->saveButton->click();
    EXPECT_FALSE(sheet->isVisible());
    // Effect 0 is asked because it is current from the start and nothing in this test selects
    // another, so the preset is saved under it.
    const std::vector<std::string> names = document().effects[0]->listEffectPresets();
    EXPECT_NE(std::find(names.begin(), names.end(), "Warm"), names.end());
    const auto& labels = desktop->presetBrowser()->nameLabels();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Warm"; }))
        << "the browser lists the new preset";
}

TEST_F(DesktopTest, GetPhotoStartsAtHomeThenWhereTheLastPhotographCameFrom) {
    QDir(QString::fromStdString(home())).mkpath("pictures");
    const std::string photo = writePhoto("pictures/cat.png");
    // Filled by both dialogs of this test, so entry 0 is where the first one started and entry 1
    // where the second did.
    std::vector<QString> shownFolders;
    // Stands in for the user at the dialog: it inspects the dialog, selects a file and returns
    // true to accept or false to cancel.
    desktop->runDialog = [&](QFileDialog& dialog) {
        shownFolders.push_back(dialog.directory().absolutePath());
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.selectFile(TgQStringFromPath(photo));
        return true;
    };
    desktop->getPhotoButton();
    EXPECT_EQ(window->imagePathLabel->text(), "cat.png");
    // Must be checked before waitForRender: the buttons follow the opening itself, whereas the
    // Save action waits for the prepared photograph.
    EXPECT_EQ(ButtonStates(*window), kAllEnabled) << "enabled before the preparation runs";
    EXPECT_FALSE(desktop->saveAction->isEnabled()) << "not prepared yet";
    ASSERT_TRUE(waitForRender());
    EXPECT_TRUE(desktop->saveAction->isEnabled());
    EXPECT_EQ(window->documentView->image().size(), QSize(800, 600)) << "the preview is what is shown";

    // Replaces the first hook. This one cancels, so the starting folder is all the second dialog
    // can contribute, and imagePath must still name the cat.
    desktop->runDialog = [&](QFileDialog& dialog) {
        shownFolders.push_back(dialog.directory().absolutePath());
        return false; // cancelled
    };
    desktop->getPhotoButton();
    ASSERT_EQ(shownFolders.size(), 2u);
    EXPECT_EQ(shownFolders[0], QString::fromStdString(home()));
    EXPECT_EQ(shownFolders[1], QString::fromStdString(home() + "/pictures"));
    EXPECT_EQ(document().imagePath, photo) << "a cancel changes nothing";
}

TEST_F(DesktopTest, OpenDialogOffersPhotographsInAnyCaseAndNothingElse) {
    const QString folder = QString::fromStdString(home()) + "/mixed";
    QDir().mkpath(folder);
    const QStringList photos = {"a.jpg", "b.JPG",  "c.jpeg", "d.JPEG", "e.TIF", "f.tiff", "g.png",
                                "h.psd", "i.heic", "j.webp", "k.GIF",  "l.bmp", "m.AVIF"};
    // The files hold a single byte and are no images, so the listing can only be decided by their
    // names.
    for (const QString& name : photos + QStringList{"notes.txt", "raw.cr2"})
        std::ofstream((folder + "/" + name).toStdString()) << "x";

    QFileDialog dialog;
    TgConfigureOpenDialog(dialog, TgPathFromQString(folder));
    auto* model = dialog.findChild<QFileSystemModel*>();
    // This is the object name Qt gives the list inside its own dialog, so the lookup depends on
    // the dialog being Qt's and not the platform's.
    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_TRUE(model && list);
    // The listing fills in asynchronously; wait until it settles.
    ASSERT_TRUE(
        TgProcessEventsUntil([&] { return list->model()->rowCount(list->rootIndex()) >= photos.size(); }));
    // The wait above ends at 13 rows, which the wanted files alone can reach. The extra time lets
    // a wrongly admitted notes.txt or raw.cr2 show up too.
    spin(100);
    QStringList shown;
    // Rows are read through the view's own model and root index, so they are the entries this list
    // presents.
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
    // The sort is case-sensitive, but each name begins with a different lower-case letter in the
    // order of photos, so upper-case extensions cannot disturb the comparison.
    shown.sort();
    EXPECT_EQ(shown, photos);
}

// Dropping files on the picture: the last acceptable one, its extension in any case.
TEST_F(DesktopTest, DropLoadsTheLastAcceptableFile) {
    const std::string first = writePhoto("first.jpg");
    const std::string last = writePhoto("last.PNG");
    const std::string other = home() + "/other.gif"; // not taken by a drop, whatever it holds
    std::ofstream(other) << "GIF89a";
    QMimeData drop;
    // The order matters: the unacceptable file comes last, so the drop has to pass over it and
    // still prefer last.PNG to first.jpg.
    drop.setUrls({QUrl::fromLocalFile(TgQStringFromPath(first)), QUrl::fromLocalFile(TgQStringFromPath(last)),
                  QUrl::fromLocalFile(TgQStringFromPath(other))});
    EXPECT_TRUE(window->documentView->performDragOperation(&drop));
    EXPECT_EQ(document().imagePath, last);
    EXPECT_EQ(window->imagePathLabel->text(), "last.PNG");
    ASSERT_TRUE(waitForRender());

    // Nothing acceptable: nothing changes.
    const TgDisplayImage shown = desktop->image();
    QMimeData gifOnly;
    gifOnly.setUrls({QUrl::fromLocalFile(TgQStringFromPath(other))});
    EXPECT_FALSE(window->documentView->performDragOperation(&gifOnly));
    // Gives a render started by mistake time to arrive; comparing at once would pass even if one
    // were on its way.
    spin(300);
    EXPECT_EQ(document().imagePath, last);
    EXPECT_EQ(desktop->image(), shown);
}

TEST_F(DesktopTest, APhotographThatCannotBeOpenedIsReportedAndTheCurrentOneStays) {
    ASSERT_TRUE(openAndRender(writePhoto("good.png")));
    const TgDisplayImage shown = desktop->image();
    // Kept only to compare addresses afterwards: the same pointer means the document did not
    // replace its photograph. It is not dereferenced.
    const sx::ImageRgbaBytes* photo = document().origPhoto.get();
    const std::string broken = home() + "/broken.jpg";
    std::ofstream(broken) << "not a photograph";

    // Must exist before the open, because the message appears and is answered within that call.
    TgMessageBoxAnswerer answerer;
    EXPECT_FALSE(desktop->applicationOpenFile(broken));
    // An assertion that stops the test, since the checks below index the first text.
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("broken.jpg"), std::string::npos) << answerer.texts[0];
    EXPECT_NE(answerer.texts[0].find(": "), std::string::npos) << "with the reason: " << answerer.texts[0];
    spin(300);
    EXPECT_EQ(window->imagePathLabel->text(), "good.png");
    EXPECT_EQ(document().origPhoto.get(), photo);
    EXPECT_EQ(desktop->image(), shown);
    EXPECT_EQ(ButtonStates(*window), kAllEnabled);
}

class OriginalButtonTest : public DesktopTest {
  protected:
    // Sends the event straight to the button, so a release reaches it even when the position lies
    // outside its rectangle. As in Qt's own events, the held buttons include the left one on a
    // press and no longer do on a release.
    void mouse(QEvent::Type type, QPoint at) {
        MouseDownButton* button = window->originalButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), QPointF(button->mapToGlobal(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
    QPoint inside() const { return window->originalButton->rect().center(); }
};

TEST_F(OriginalButtonTest, ShowsTheUnprocessedPhotographWhileHeld) {
    ASSERT_TRUE(openAndRender(writePhoto("held.png")));
    const TgDisplayImage render = desktop->image();
    const QImage renderPicture = window->documentView->image();
    const QImage unprocessed = TgDisplayImageFromBuffer(document().scaledCropPhoto.get());
    // Without a visible difference the checks below would pass even if the button did nothing.
    ASSERT_NE(renderPicture, unprocessed) << "the effect changes the picture";

    // The second round presses again after the first release, so it also shows that the first one
    // left the button ready for use. The point (-40, 500) lies left of the button.
    for (QPoint releasedAt : {inside(), QPoint(-40, 500)}) {
        mouse(QEvent::MouseButtonPress, inside());
        EXPECT_EQ(window->documentView->image(), unprocessed);
        mouse(QEvent::MouseButtonRelease, releasedAt); // over the button, then outside it
        EXPECT_EQ(desktop->image(), render);
        EXPECT_EQ(window->documentView->image(), renderPicture);
    }
}

TEST_F(DesktopTest, WindowGeometryIsRememberedAndThePictureRefitted) {
    // A 2:1 photograph is meant to be limited by the view's width rather than its height, which
    // the check on fitted.width() confirms.
    ASSERT_TRUE(openAndRender(writePhoto("wide.png", 200, 100)));
    window->resize(1100, 700);
    spin(50);
    // The picture keeps filling the view's width after the resize.
    DocumentView* view = window->documentView;
    // Grabbing paints the widget into an image, so the colours compared below are those really
    // drawn, not those the fitting rectangle promises.
    const QImage shot = view->grab().toImage();
    const QRect fitted = DocumentView::fittedImageRect(view->image().size(), view->size());
    EXPECT_EQ(fitted.width(), view->width());
    // Samples close to the right edge at mid-height, two pixels in on both images. A picture still
    // drawn at its old size would not reach this place with the edge's colour.
    const QColor drawn = shot.pixelColor(fitted.right() - 2, fitted.center().y());
    const QColor edge = view->image().pixelColor(view->image().width() - 2, view->image().height() / 2);
    // Scaling mixes neighbouring pixels and the two sample points do not match exactly, hence a
    // tolerance of 16 levels per channel.
    EXPECT_NEAR(drawn.red(), edge.red(), 16);
    EXPECT_NEAR(drawn.green(), edge.green(), 16);
    EXPECT_NEAR(drawn.blue(), edge.blue(), 16);
    // Taken before closing, since the window it is read from is gone once closeDesktop has run.
    const QRect before = window->geometry();
    EXPECT_TRUE(window->close());
    ASSERT_TRUE(platform.platform().stringForKey("MainWindowGeometry"));

    // The second desktop must find the geometry in the settings, as its window is built anew. Only
    // the size is compared, not the position.
    closeDesktop();
    makeDesktop();
    EXPECT_EQ(window->size(), before.size());
}

} // namespace
