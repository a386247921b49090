// SPDX-License-Identifier: GPL-3.0-or-later
// The roads by which a photograph comes in, and the open panel's folder.
#include "DocumentTestSupport.h"
#include "PhotoIntake.h"

#include "SxFiles.h"

#include <sys/stat.h>

namespace {

using IntakeTest = DocumentFixture;

// Loading has two stages. The name, the buttons and the original photograph are in place when
// loadImage returns, while the scaled copy waits for the platform's idle work. The buttons are
// switched off first so that enabling them can be seen.
TEST_F(IntakeTest, IntakeShowsTheNameAndEnablesButtonsBeforePreparing) {
    const std::string path = writePhoto("Beach Day.png", 40, 30);
    app->panes().disableMainButtons();

    std::string reason;
    ASSERT_TRUE(app->intake().loadImage(path, &reason));
    EXPECT_EQ(host->fileNameLabel, "Beach Day.png");
    EXPECT_EQ(host->mainButtonsEnabled, true);
    EXPECT_EQ(doc().imagePath, path);
    ASSERT_NE(doc().origPhoto, nullptr);
    EXPECT_EQ(doc().origPhoto->width, 40);
    EXPECT_EQ(doc().scaledCropPhoto, nullptr);
    EXPECT_TRUE(host->errors.empty());
}

// Between the two stages the old picture stays on screen, so the window does not go blank. A
// render asked for in that gap must do nothing, since there is no scaled copy to work from.
TEST_F(IntakeTest, NewPhotographDropsThePreparedCopyButKeepsTheOldRenderShown) {
    loadAndShow(writePhoto("a.png", 40, 30));
    const TgDisplayImage shown = host->image();
    app->renderer().setActiveEffect(antique);

    ASSERT_TRUE(app->intake().loadImage(writePhoto("b.png", 30, 40)));
    EXPECT_EQ(doc().scaledCropPhoto, nullptr);
    EXPECT_NE(doc().previewImage, nullptr);
    EXPECT_EQ(host->image(), shown);
    tintaglow->render(); // nothing to render until prepared
    EXPECT_EQ(host->image(), shown);

    platform->runUntilIdle();
    EXPECT_EQ(antique->callsNamed("Render").size(), 1u) << "rendered with the effect that was current";
    // The new photograph is only 30 pixels wide, so its preview is scaled up, here 15 times.
    EXPECT_EQ(host->image()->width, 450);
}

// A failed load must leave the document untouched. The pointers are compared, not the contents, so
// even a reload into an equal copy would count as a change.
TEST_F(IntakeTest, FailedIntakeKeepsThePhotographAndSaysWhy) {
    const std::string good = writePhoto("good.png", 40, 30);
    loadAndShow(good);
    const sx::ImageRgbaBytes* photo = doc().origPhoto.get();
    const sx::ImageRgbaBytes* crop = doc().scaledCropPhoto.get();
    const TgDisplayImage shown = host->image();
    const std::string broken = photos + "/broken.jpg";
    // The file opens like a JPEG but holds no picture, so it stands for damaged files, beside a
    // missing file and one that is not a regular file.
    ASSERT_TRUE(sx::WriteFileAtomically(broken, std::string("\xFF\xD8\xFF\xE0 not really a JPEG")));
    // A FIFO with no writer: refused at once rather than waited on.
    const std::string fifo = photos + "/pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    for (const std::string& path : {broken, photos + "/missing.png", fifo}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so that the count of 1 below belongs to this failure alone.
        host->errors.clear();
        std::string reason;
        EXPECT_FALSE(app->intake().loadImage(path, &reason));
        EXPECT_FALSE(reason.empty());
        platform->runUntilIdle();

        EXPECT_EQ(doc().origPhoto.get(), photo);
        EXPECT_EQ(doc().scaledCropPhoto.get(), crop);
        EXPECT_EQ(doc().imagePath, good);
        EXPECT_EQ(host->fileNameLabel, "good.png");
        EXPECT_EQ(host->image(), shown);
        ASSERT_EQ(host->errors.size(), 1u);
        const std::string& said = host->errors[0].second;
        EXPECT_NE(said.find(sx::PathLastComponent(path)), std::string::npos);
        // The message holds the plain sentence made from the reason, together with the file's
        // name, but not the reason itself. The caller still gets the technical text through its
        // own argument.
        EXPECT_NE(said.find(TgPlainOpenProblem(reason)), std::string::npos) << said;
        EXPECT_EQ(said.find(reason), std::string::npos) << "the technical reason goes to the log: " << said;
    }
    // The single call comes from loading the good photograph. The effect hears nothing of the
    // failed attempts.
    EXPECT_EQ(tintaglow->callsNamed("PhotoChanged").size(), 1u);
}

struct PlainCase {
    const char* reason; // as the decoder or the file system gives it
    const char* said;   // a phrase of what the user reads
};

class PlainOpenProblem : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainOpenProblem, SaysWhatHappenedAndWhatToDoWithoutTheLibrarysWords) {
    const std::string plain = TgPlainOpenProblem(GetParam().reason);
    EXPECT_NE(plain.find(GetParam().said), std::string::npos) << plain;
    EXPECT_EQ(plain.find(GetParam().reason), std::string::npos) << plain;
}

// Several causes share one piece of advice: a FIFO and a folder are answered like an unsupported
// format. Text that matches no known cause is taken to mean a damaged file, so new decoder
// messages still give a readable sentence.
INSTANTIATE_TEST_SUITE_P(
    Reasons, PlainOpenProblem,
    testing::Values(PlainCase{"No such file or directory", "no longer there"},
                    PlainCase{"Permission denied", "permissions"},
                    PlainCase{"not a supported image format", "Open a JPEG, PNG"},
                    PlainCase{"cannot read pipe.jpg: is not a regular file (a FIFO)", "Open a JPEG, PNG"},
                    PlainCase{"cannot read photos: is a folder", "Open a JPEG, PNG"},
                    PlainCase{"image is 90000 x 90000 pixels, larger than the 400 megapixel limit", "smaller copy"},
                    PlainCase{"out of memory", "Close other programs"},
                    // Whatever a decoder says in its own words.
                    PlainCase{"got 18446744071562076620 bytes", "damaged or incomplete"},
                    PlainCase{"Premature end of JPEG file", "damaged or incomplete"}),
    [](const testing::TestParamInfo<PlainCase>& info) { return "Reason" + std::to_string(info.index); });

// An empty drop does nothing, and when several files are dropped the first one wins. Opening
// through the system reports success or failure in its return value, and after a failure the label
// keeps the earlier name.
TEST_F(IntakeTest, DropAndSystemOpenTakeTheFirstPath) {
    app->intake().handleDragDropFiles({});
    EXPECT_EQ(doc().origPhoto, nullptr);

    app->intake().handleDragDropFiles({writePhoto("dropped.png", 20, 10), writePhoto("other.png", 10, 20)});
    EXPECT_EQ(host->fileNameLabel, "dropped.png");

    EXPECT_TRUE(app->intake().applicationOpenFile(writePhoto("handed.png", 20, 10)));
    EXPECT_EQ(host->fileNameLabel, "handed.png");
    EXPECT_FALSE(app->intake().applicationOpenFile(photos + "/nothing.png"));
    EXPECT_EQ(host->fileNameLabel, "handed.png");
}

TEST_F(IntakeTest, OpenPanelStartsAtHomeThenWhereTheUserLastChose) {
    EXPECT_EQ(app->intake().openPanelDirectory(), platform->homeFolder());
    app->intake().rememberOpenPanelDirectory(photos);
    EXPECT_EQ(app->intake().openPanelDirectory(), photos);
    // A second platform object on the same settings folder has none of the first one's memory, so
    // it can find the value only if it was already written to disk.
    HeadlessPlatform reread(root + "/settings");
    EXPECT_EQ(reread.stringForKey("LastDirectory"), photos) << "saved to disk at once";
}

} // namespace
