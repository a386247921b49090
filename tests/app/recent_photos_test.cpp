// SPDX-License-Identifier: GPL-3.0-or-later
// File > Open Recent: the list keeps the last ten photographs opened, most
// recent first and each once, in the user defaults; the menu opens them,
// takes a missing one off with a message, and Clear Menu empties it.
#include "HeadlessPlatform.h"
#include "RecentPhotos.h"
#include "RecentPhotosMenu.h"
#include "desktop_test_support.h"

#include <QAction>
#include <QMenu>

#include <cstdio>

namespace {

// Tests the recent list at two levels: RecentPhotosList drives RecentPhotos directly over a
// settings file, and OpenRecent goes through the running desktop and its menu. Paths turns numbers
// into names such as /photos/3.jpg, so an expected list reads as newest first. These are plain
// strings, as the list itself is not expected to look for the files. A new platform object on the
// same settings file plays the next run of the program.
std::vector<std::string> Paths(std::initializer_list<int> numbers) {
    std::vector<std::string> paths;
    for (int n : numbers)
        paths.push_back("/photos/" + std::to_string(n) + ".jpg");
    return paths;
}

class RecentPhotosList : public testing::Test {
  protected:
    // Declared before settings, whose initialiser asks it for a path.
    QTemporaryDir folder;
    std::string settings = folder.filePath("settings").toStdString();
};

TEST_F(RecentPhotosList, NewestFirstEachOnceAtMostTenKeptAcrossRuns) {
    {
        // The inner scope ends this run before the next one reads the file. The test never calls
        // synchronize() here, so the changes have to reach the file without its help.
        HeadlessPlatform platform(settings);
        RecentPhotos recent(platform);
        EXPECT_TRUE(recent.paths().empty());
        for (int n = 1; n <= 3; ++n)
            recent.add(Paths({n})[0]);
        EXPECT_EQ(recent.paths(), Paths({3, 2, 1}));
        recent.add(Paths({1})[0]);
        EXPECT_EQ(recent.paths(), Paths({1, 3, 2})) << "opened again: moved up, not listed twice";
        recent.add("");
        EXPECT_EQ(recent.paths(), Paths({1, 3, 2}));
        for (int n = 4; n <= 12; ++n)
            recent.add(Paths({n})[0]);
        // From 1, 3, 2 the additions 4 to 10 fill the ten places. Then 11 pushes out 2 and 12
        // pushes out 3, while 1 stays because it was opened again after them.
        EXPECT_EQ(recent.paths(), Paths({12, 11, 10, 9, 8, 7, 6, 5, 4, 1})) << "the oldest fell off";
        // The answer tells whether the path was listed, so removing it a second time gives false.
        EXPECT_TRUE(recent.remove(Paths({8})[0]));
        EXPECT_FALSE(recent.remove(Paths({8})[0]));
    }
    {
        HeadlessPlatform platform(settings); // the settings file as the next run reads it
        RecentPhotos recent(platform);
        EXPECT_EQ(recent.paths(), Paths({12, 11, 10, 9, 7, 6, 5, 4, 1}));
        recent.clear();
    }
    HeadlessPlatform platform(settings);
    EXPECT_TRUE(RecentPhotos(platform).paths().empty()) << "a shorter list leaves no old entries behind";
}

TEST_F(RecentPhotosList, AStoredListWithGapsAndRepeatsReadsClean) {
    {
        HeadlessPlatform platform(settings);
        platform.setString("RecentPhoto1", "/a.jpg");
        // An empty slot is skipped and does not end the list: /b.jpg after it is still read. The
        // second /a.jpg is dropped in favour of the earlier place, and slot 11 lies beyond the ten
        // that count.
        platform.setString("RecentPhoto2", "");
        platform.setString("RecentPhoto3", "/b.jpg");
        platform.setString("RecentPhoto4", "/a.jpg");
        platform.setString("RecentPhoto11", "/beyond.jpg");
        ASSERT_TRUE(platform.synchronize());
    }
    HeadlessPlatform platform(settings);
    EXPECT_EQ(RecentPhotos(platform).paths(), (std::vector<std::string>{"/a.jpg", "/b.jpg"}));
}

class OpenRecent : public DesktopTest {
  protected:
    RecentPhotosMenu& menu() { return *desktop->recentPhotosMenu(); }
    QStringList entries() {
        QStringList texts;
        for (QAction* action : menu().photoActions())
            texts << action->text();
        return texts;
    }
};

TEST_F(OpenRecent, OpenedPhotosAreListedAndReopened) {
    EXPECT_FALSE(menu().menu()->isEnabled()) << "nothing to list yet";
    const std::string first = writePhoto("first.png");
    const std::string second = writePhoto("second & more.png");
    ASSERT_TRUE(openAndRender(first));
    // Opened by the other route on purpose: openAndRender and applicationOpenFile must both feed
    // the list.
    ASSERT_TRUE(desktop->applicationOpenFile(second));
    EXPECT_TRUE(menu().menu()->isEnabled());
    // In a Qt menu a single & marks the shortcut key, so &1 makes the digit the key, and an & in a
    // file name is doubled to be shown as itself.
    EXPECT_EQ(entries(), (QStringList{"&1 second && more.png", "&2 first.png"}));
    EXPECT_EQ(menu().photoActions()[1]->toolTip(), TgQStringFromPath(first));

    // Reopening moves the photograph to the top and renumbers the entries, so the actions are
    // fetched from the menu again after each change.
    menu().photoActions()[1]->trigger();
    EXPECT_EQ(document().imagePath, first);
    EXPECT_EQ(entries(), (QStringList{"&1 first.png", "&2 second && more.png"}));
}

TEST_F(OpenRecent, TwoPhotosOfOneNameShowTheirFolders) {
    ASSERT_TRUE(QDir(QString::fromStdString(home())).mkdir("other"));
    ASSERT_TRUE(desktop->applicationOpenFile(writePhoto("photo.png")));
    ASSERT_TRUE(desktop->applicationOpenFile(writePhoto("other/photo.png")));
    ASSERT_TRUE(desktop->applicationOpenFile(writePhoto("alone.png")));
    // The local home hides the fixture's home(), hence this->. The folder is added only to the two
    // entries that share a name; alone.png goes without.
    const QString home = TgQStringFromPath(this->home());
    EXPECT_EQ(entries(), (QStringList{"&1 alone.png", "&2 photo.png \u2014 " + home + "/other",
                                      "&3 photo.png \u2014 " + home}));
}

TEST_F(OpenRecent, AMissingPhotoIsTakenOffWithAMessageAndClearEmptiesTheMenu) {
    const std::string kept = writePhoto("kept.png");
    const std::string gone = writePhoto("gone.png");
    ASSERT_TRUE(openAndRender(gone));
    ASSERT_TRUE(openAndRender(kept));
    // Deleted after both were opened, so the menu still lists it, in second place behind kept.png.
    ASSERT_EQ(std::remove(gone.c_str()), 0);

    {
        // In place before the trigger, because the message comes up while the action runs and its
        // text is checked straight afterwards.
        TgMessageBoxAnswerer answerer;
        menu().photoActions()[1]->trigger();
        ASSERT_EQ(answerer.texts.size(), 1u);
        EXPECT_NE(answerer.texts[0].find("gone.png"), std::string::npos) << answerer.texts[0];
        EXPECT_NE(answerer.texts[0].find("taken off Open Recent"), std::string::npos) << answerer.texts[0];
    }
    EXPECT_EQ(document().imagePath, kept) << "the open photograph stays";
    EXPECT_EQ(entries(), QStringList{"&1 kept.png"});
    // A new RecentPhotos reads what the platform has stored, so this checks the removal there and
    // not just in the menu.
    EXPECT_EQ(RecentPhotos(platform.platform()).paths(), std::vector<std::string>{kept}) << "stored so";

    menu().clearAction()->trigger();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(menu().menu()->isEnabled());
    EXPECT_TRUE(RecentPhotos(platform.platform()).paths().empty());
}

} // namespace
