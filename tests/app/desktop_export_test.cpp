// SPDX-License-Identifier: GPL-3.0-or-later
// Export through the desktop: the save dialog's start and its format menu,
// then the render and the write on a worker thread with everything that
// could change the document locked and the window live, the file written in
// each format, a write that fails, and one the user stops.
#include "ColorChip.h"
#include "ExportFormats.h"
#include "ExportWriter.h"
#include "FloatingWindow.h"
#include "HeadsUpDisplay.h"
#include "SxImageDecode.h"
#include "desktop_test_support.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <set>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The user picks format `index` in the dialog's menu.
void ChooseFormat(QFileDialog& dialog, int index) {
    auto* menu = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(menu);
    menu->setCurrentIndex(index);
    emit menu->activated(index);
    emit menu->textActivated(menu->itemText(index));
}

QString NameField(QFileDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
    return field ? field->text() : QString();
}

struct FormatCase {
    const char* name;
    const char* photo;     // the photograph's file name
    int preselected;       // the menu's index when the dialog comes up
    const char* suggested; // the name field then
    int chosen;            // the index the user picks
    const char* renamed;   // the name field after that
};

class SaveDialogFormats : public DesktopTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(SaveDialogFormats, PreselectsFromThePhotographAndRenamesOnAChoice) {
    const FormatCase& c = GetParam();
    const std::string folder = home();
    bool ran = false;
    desktop->runDialog = [&](QFileDialog& dialog) {
        ran = true;
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdString(folder));
        EXPECT_EQ(TgSaveFormatIndexOfFilter(dialog.selectedNameFilter()), c.preselected);
        EXPECT_EQ(NameField(dialog), c.suggested);
        ChooseFormat(dialog, c.chosen);
        EXPECT_EQ(NameField(dialog), c.renamed);
        return false;
    };
    const std::string photo = folder + "/" + c.photo;
    EXPECT_FALSE(desktop->runSavePanel(folder, c.photo, TgExportFormatIndexForPath(photo)));
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialogFormats,
    testing::Values(
        // The photograph's own name and format; a choice puts the upper-case extension in.
        FormatCase{"JpgToPng", "a.jpg", 0, "a.jpg", 2, "a.PNG"},
        FormatCase{"JpgToTif", "a.jpg", 0, "a.jpg", 1, "a.TIF"},
        FormatCase{"UpperTifToJpg", "a.TIF", 1, "a.TIF", 0, "a.JPG"},
        FormatCase{"TiffIsTif", "scan.tiff", 1, "scan.tiff", 2, "scan.PNG"},
        // Names the dialog would not save under start as the pre-selected PNG.
        FormatCase{"PsdStartsAsPng", "layers.psd", 2, "layers.PNG", 1, "layers.TIF"},
        FormatCase{"JpegIsJpeg", "b.jpeg", 0, "b.jpeg", 2, "b.PNG"},
        // Dots inside the name stay; only the extension changes.
        FormatCase{"DottedName", "my.holiday.png", 2, "my.holiday.png", 0, "my.holiday.JPG"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

struct ExportCase {
    const char* name;
    int format;            // the index chosen in the menu
    const char* savedName; // the file written
    const char* decodedAs; // what the decoder finds in it
};

class ExportTest : public DesktopTest {
  protected:
    // Presses Save and waits until the export is over; `dialog` answers the
    // save dialog.
    void exportWith(std::function<bool(QFileDialog&)> dialog) {
        desktop->runDialog = [this, dialog](QFileDialog& d) {
            ++dialogs;
            duringDialog.floatingWindowEnabled = window->floatingWindow->isEnabled();
            duringDialog.saveEnabled = desktop->saveAction->isEnabled();
            duringDialog.openEnabled = desktop->openAction->isEnabled();
            duringDialog.hudShown = window->hud->isVisible();
            duringDialog.closed = window->close();
            return dialog(d);
        };
        desktop->savePhotoButton();
        duringRender.exporting = desktop->isExporting();
        duringRender.hudAnimating = window->hud->isVisible() && window->hud->isAnimating();
        duringRender.floatingWindowEnabled = window->floatingWindow->isEnabled();
        duringRender.colourDialogEnabled = !colourDialog || colourDialog->isEnabled();
        duringRender.saveEnabled = desktop->saveAction->isEnabled();
        ASSERT_TRUE(TgProcessEventsUntil([this] { return !desktop->isExporting(); }, 30000));
    }

    QPointer<QColorDialog> colourDialog; // watched when set
    int dialogs = 0;

    struct {
        bool exporting = false, hudAnimating = false, floatingWindowEnabled = true,
             colourDialogEnabled = true, saveEnabled = true;
    } duringRender;
    struct {
        bool floatingWindowEnabled = true, saveEnabled = true, openEnabled = true, hudShown = true,
             closed = true;
    } duringDialog;
};

class ExportFormats : public ExportTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(ExportFormats, WritesTheChosenFormatWithEverythingLockedMeanwhile) {
    const ExportCase& c = GetParam();
    ASSERT_TRUE(openAndRender(writePhoto("photo.png")));
    colourDialog = TgSharedColorDialog(window->floatingWindow); // the chips' dialog, as if opened
    const TgDisplayImage preview = desktop->image();
    const QString outFolder = QString::fromStdString(home()) + "/out";
    QDir().mkpath(outFolder);

    exportWith([&](QFileDialog& dialog) {
        dialog.setDirectory(outFolder);
        ChooseFormat(dialog, c.format);
        return true;
    });

    EXPECT_TRUE(duringRender.exporting);
    EXPECT_TRUE(duringRender.hudAnimating);
    EXPECT_FALSE(duringRender.floatingWindowEnabled);
    EXPECT_FALSE(duringRender.colourDialogEnabled);
    EXPECT_FALSE(duringRender.saveEnabled);
    EXPECT_FALSE(duringDialog.floatingWindowEnabled);
    EXPECT_FALSE(duringDialog.openEnabled);
    EXPECT_FALSE(duringDialog.hudShown) << "nothing renders before the name is confirmed";
    EXPECT_FALSE(duringDialog.closed) << "the window stays while the export is open";

    const std::string saved = TgPathFromQString(outFolder + "/" + c.savedName);
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> written(sx::DecodeImageFile(saved, &info));
    ASSERT_TRUE(written && written->width == 120 && written->height == 90) << saved << ": " << info.reason;
    EXPECT_EQ(info.format, c.decodedAs);
    EXPECT_EQ(platform.platform().stringForKey("LastDirectoryForSave"), TgPathFromQString(outFolder));

    // Afterwards everything is back, and the preview was never touched.
    for (QAbstractButton* button : window->mainButtons())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(window->floatingWindow->isEnabled());
    EXPECT_TRUE(colourDialog->isEnabled());
    EXPECT_TRUE(desktop->saveAction->isEnabled());
    EXPECT_FALSE(window->hud->isVisible());
    EXPECT_EQ(desktop->image(), preview);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportFormats,
                         testing::Values(ExportCase{"Jpeg", 0, "photo.JPG", "JPEG"},
                                         ExportCase{"Tiff", 1, "photo.TIF", "TIFF"},
                                         ExportCase{"Png", 2, "photo.PNG", "PNG"}),
                         [](const testing::TestParamInfo<ExportCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ExportTest, TheWorkerWritesTheSameBytesAsTheRenderOnTheMainThread) {
    ASSERT_TRUE(openAndRender(writePhoto("same.jpg", 300, 200)));
    const std::string reference = home() + "/reference.png";
    {
        std::unique_ptr<sx::ImageRgbaBytes> render = desktop->controller().renderer().RenderHiResEffect();
        ASSERT_TRUE(render);
        std::string why;
        ASSERT_TRUE(TgWriteExportFile(*render, reference, &why)) << why;
    }
    exportWith([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(home() + "/worker.png"));
        return true;
    });
    const std::string written = ReadBytes(home() + "/worker.png");
    EXPECT_FALSE(written.empty());
    EXPECT_TRUE(written == ReadBytes(reference)) << "the worker's render differs from the main thread's";
}

TEST_F(ExportTest, AWriteThatFailsIsReportedAndEverythingComesBack) {
    ASSERT_TRUE(openAndRender(writePhoto("lost.png")));
    const QString gone = QString::fromStdString(home()) + "/gone";
    QDir().mkpath(gone);
    TgMessageBoxAnswerer answerer;
    exportWith([&](QFileDialog& dialog) {
        dialog.setDirectory(gone);
        dialog.selectFile("lost.png");
        // The folder disappears while the dialog is up.
        QDir(gone).removeRecursively();
        return true;
    });
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.titles[0], "Cannot Save Photograph");
    EXPECT_NE(answerer.texts[0].find("lost.png"), std::string::npos) << answerer.texts[0];
    EXPECT_FALSE(QFileInfo::exists(gone + "/lost.png"));
    for (QAbstractButton* button : window->mainButtons())
        EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(window->floatingWindow->isEnabled());
}

TEST_F(ExportTest, ACancelledDialogWritesNothingAndForgetsNothing) {
    ASSERT_TRUE(openAndRender(writePhoto("kept.png")));
    exportWith([](QFileDialog&) { return false; });
    EXPECT_FALSE(platform.platform().stringForKey("LastDirectoryForSave"));
    EXPECT_EQ(QDir(QString::fromStdString(home())).entryList({"kept.*"}, QDir::Files),
              QStringList{"kept.png"});
    EXPECT_TRUE(window->floatingWindow->isEnabled());
    EXPECT_TRUE(window->close()) << "the window can close again";
}

TEST_F(ExportTest, ANoToReplacingThePhotographGoesBackToTheDialog) {
    const std::string photo = writePhoto("mine.png");
    ASSERT_TRUE(openAndRender(photo));
    const std::string before = ReadBytes(photo);
    TgMessageBoxAnswerer answerer(QMessageBox::No);
    QStringList names;
    exportWith([&](QFileDialog& dialog) {
        names << NameField(dialog);
        if (names.size() == 1) {
            dialog.selectFile(QString::fromStdString(photo));
            return true;
        }
        return false;
    });
    EXPECT_EQ(answerer.titles, std::vector<std::string>{"Replace the Original Photograph?"});
    EXPECT_EQ(names, (QStringList{"mine.png", "mine.png"})) << "the dialog comes back with the name";
    EXPECT_EQ(ReadBytes(photo), before);
}

// A photograph large enough that encoding its PNG takes many turns of the
// loop, so the steps can be watched and stopped (the encoder compresses
// some 100 MB/s per thread: a 24 MP photograph takes a few of the
// display's 50 ms turns even on a quiet machine).
class LargeExport : public ExportTest {
  protected:
    void SetUp() override { ASSERT_TRUE(openAndRender(writePhoto("large.png", 6000, 4000))); }

    // Samples the heads-up display every 5 ms while the export runs; stops
    // the export (Cancel) the first time it shows the encoding past `stopAt`.
    void exportWatching(const QString& out, double stopAt = 2.0) {
        QTimer sampler;
        sampler.setInterval(5);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            HeadsUpDisplay* hud = window->hud;
            if (!hud->isVisible())
                return;
            const QString text = hud->text();
            if (steps.isEmpty() || steps.back() != text.section(' ', 0, 0))
                steps << text.section(' ', 0, 0);
            QProgressBar* bar = hud->progressBar();
            if (text.startsWith("Saving") && bar->maximum() > 0) {
                encodingValues.insert(bar->value());
                if (double(bar->value()) / bar->maximum() > stopAt && hud->cancelButton()->isEnabled())
                    hud->cancelButton()->click();
            }
        });
        sampler.start();
        exportWith([&](QFileDialog& dialog) {
            dialog.selectFile(out);
            return true;
        });
    }
    QStringList steps;
    std::set<int> encodingValues;
};

TEST_F(LargeExport, TheWindowStaysLiveAndTheDisplayFollowsEveryStep) {
    const QString out = QString::fromStdString(home()) + "/large-out.png";
    exportWatching(out);
    // The write itself may be too short to be seen; the steps before it are not.
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps.mid(0, 2), (QStringList{"Rendering", "Saving"}));
    EXPECT_TRUE(steps.size() == 2 || steps.mid(2) == QStringList{"Writing"}) << steps.join(", ").toStdString();
    EXPECT_GE(encodingValues.size(), 3u) << "the bar moved while encoding, with the loop running";
    EXPECT_TRUE(QFileInfo::exists(out));
}

TEST_F(LargeExport, CancelWhileEncodingLeavesNothingBehind) {
    TgMessageBoxAnswerer answerer;
    const QString out = QString::fromStdString(home()) + "/stopped.png";
    // Stopped as soon as the encoding shows: the encoder is quick enough
    // that waiting for a share of it could miss it on a loaded machine.
    exportWatching(out, -1.0);
    EXPECT_TRUE(steps.contains("Stopping…")) << steps.join(", ").toStdString();
    EXPECT_TRUE(answerer.texts.empty()) << "a stop is no failure";
    EXPECT_EQ(QDir(QString::fromStdString(home())).entryList(QDir::Files | QDir::Hidden),
              QStringList{"large.png"});
    EXPECT_FALSE(platform.platform().stringForKey("LastDirectoryForSave"));
    for (QAbstractButton* button : window->mainButtons())
        EXPECT_TRUE(button->isEnabled());
}

} // namespace
