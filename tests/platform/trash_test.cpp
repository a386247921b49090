// SPDX-License-Identifier: GPL-3.0-or-later
// Moving files to the desktop's home trash: the files/ and info/ pair the
// file managers read, unique names, links moved themselves, and failures
// that leave the item in place.
#include "PlatformTestSupport.h"
#include "Trash.h"


namespace {

// A test writes a file into the fixture's data folder, hands its path to TgMoveToTrash and then
// looks at both halves of the result: the item under files/ and its record under info/. The
// helpers build those two paths from the name the item should have in the trash, which differs
// from the original name when that is taken or too long. ExpectTrashInfo checks a record's text
// line by line. The failure tests look instead at what stayed behind and at the reason returned.
class TrashTest : public PlatformFixture {
  protected:
    std::string put(const std::string& name, const std::string& content) {
        const std::string path = data + "/" + name;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(sx::WriteFileAtomically(path, content));
        return path;
    }
    std::string trashed(const std::string& name) const { return trashFolder() + "/files/" + name; }
    std::string info(const std::string& name) const { return trashFolder() + "/info/" + name + ".trashinfo"; }
};

// The three lines of a freedesktop.org trash record, in local time. Parsed by
// hand: GCC 12 reports false uninitialised uses inside <regex> in the
// sanitizer build.
void ExpectTrashInfo(const std::string& infoText, const std::string& encodedPath) {
    const std::string head = "[Trash Info]\nPath=";
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_EQ(infoText.compare(0, head.size(), head), 0) << infoText;
    const size_t pathEnd = infoText.find('\n', head.size());
    ASSERT_NE(pathEnd, std::string::npos) << infoText;
    EXPECT_EQ(infoText.substr(head.size(), pathEnd - head.size()), encodedPath);
    const std::string dateKey = "DeletionDate=";
    ASSERT_EQ(infoText.compare(pathEnd + 1, dateKey.size(), dateKey), 0) << infoText;
    const std::string date = infoText.substr(pathEnd + 1 + dateKey.size());
    const std::string shape = "dddd-dd-ddTdd:dd:dd\n"; // d: a digit
    // Guards the loop below, which indexes both strings by one counter, and also rejects any text
    // after the line break that ends the date. Only the shape is compared, so the test does not
    // depend on the clock.
    ASSERT_EQ(date.size(), shape.size()) << infoText;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd')
            EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << infoText;
        else
            EXPECT_EQ(date[i], shape[i]) << infoText;
    }
}

TEST_F(TrashTest, MovesTheFileAndRecordsWhereItCameFromPercentEncoded) {
    // In the record the space becomes %20, the percent sign %25, the hash %23 and the two bytes of
    // the accented letter %C3%A9, while the slashes of the path stay. The file under files/ keeps
    // its name unencoded.
    const std::string name = "Warm 100% #2 \xC3\xA9t\xC3\xA9.pre"; // space, %, #, UTF-8
    const std::string path = put(name, "record");
    std::string reason;
    ASSERT_TRUE(TgMoveToTrash(path, &reason)) << reason;
    EXPECT_FALSE(sx::FileExists(path));
    EXPECT_EQ(TgReadText(trashed(name)), "record");
    ExpectTrashInfo(TgReadText(info(name)), data + "/Warm%20100%25%20%232%20%C3%A9t%C3%A9.pre");
    struct stat st;
    ASSERT_EQ(::stat(trashFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u); // the trash is private to the user
}

// Numbering starts at 2 and goes before the last extension alone, so a.b.pre becomes a.b.2.pre and
// the file keeps its type.
TEST_F(TrashTest, ATakenNameGetsANumberBeforeTheExtension) {
    ASSERT_TRUE(TgMoveToTrash(put("a.b.pre", "first")));
    ASSERT_TRUE(TgMoveToTrash(put("a.b.pre", "second")));
    ASSERT_TRUE(TgMoveToTrash(put("a.b.pre", "third")));
    EXPECT_EQ(TgReadText(trashed("a.b.pre")), "first");
    EXPECT_EQ(TgReadText(trashed("a.b.2.pre")), "second");
    EXPECT_EQ(TgReadText(trashed("a.b.3.pre")), "third");
    // Each record still names the original path.
    ExpectTrashInfo(TgReadText(info("a.b.3.pre")), data + "/a.b.pre");
}

TEST_F(TrashTest, AFileInTrashFilesWithoutARecordIsNotReplaced) {
    ASSERT_TRUE(TgMoveToTrash(put("x.jpg", "old")));
    // The name is now free in info/ but still taken in files/. If a free record name were enough,
    // the second move would replace the old file.
    ASSERT_EQ(::unlink(info("x.jpg").c_str()), 0); // an orphan left by some other program
    ASSERT_TRUE(TgMoveToTrash(put("x.jpg", "new")));
    EXPECT_EQ(TgReadText(trashed("x.jpg")), "old");
    EXPECT_EQ(TgReadText(trashed("x.2.jpg")), "new");
}

// Following the link would put target.txt in the trash and leave a dangling link behind.
TEST_F(TrashTest, ALinkIsMovedItselfAndItsTargetStays) {
    const std::string target = put("target.txt", "precious");
    const std::string link = data + "/link.pre";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(TgMoveToTrash(link));
    EXPECT_FALSE(TgIsLink(link));
    EXPECT_TRUE(TgIsLink(trashed("link.pre")));
    EXPECT_EQ(TgReadText(target), "precious");
}

TEST_F(TrashTest, ANameAtTheFileSystemLimitIsShortenedToFitItsRecord) {
    const std::string name = std::string(251, 'n') + ".pre";
    ASSERT_TRUE(TgMoveToTrash(put(name, "long")));
    // The full name has 251 + 4 = 255 bytes, and its record would need 265. Ten bytes are
    // therefore cut from the stem, 251 - 10 = 241, and the extension stays. The record still holds
    // the whole original name.
    const std::string shortened = std::string(241, 'n') + ".pre"; // + ".trashinfo" = 255 bytes
    EXPECT_EQ(TgReadText(trashed(shortened)), "long");
    ExpectTrashInfo(TgReadText(info(shortened)), data + "/" + name);
}

TEST_F(TrashTest, FailureLeavesTheItemInPlaceAndSaysWhy) {
    std::string reason;
    EXPECT_FALSE(TgMoveToTrash(data + "/missing.pre", &reason));
    EXPECT_FALSE(reason.empty());

    // A trash folder that cannot be made.
    const std::string path = put("keep.pre", "kept");
    // A plain file where the trash folder belongs makes creating the folder fail.
    ASSERT_TRUE(sx::WriteFileAtomically(trashFolder(), std::string("not a folder")));
    // Emptied so that the text of the first failure cannot satisfy the check below.
    reason.clear();
    EXPECT_FALSE(TgMoveToTrash(path, &reason));
    EXPECT_NE(reason.find("trash"), std::string::npos) << reason;
    EXPECT_EQ(TgReadText(path), "kept");
}

TEST_F(TrashTest, AnItemOnAnotherFileSystemStaysAndNoRecordIsLeft) {
    struct stat tmp, shm;
    // A rename cannot cross file systems, and different device numbers show that there are two.
    // Where both folders lie on the same one, the case cannot be made and the test is skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(data.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second writable file system here";
    char templ[] = "/dev/shm/tg-trash-XXXXXX";
    const int fd = ::mkstemp(templ);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string reason;
    EXPECT_FALSE(TgMoveToTrash(templ, &reason));
    EXPECT_NE(reason.find("another file system"), std::string::npos) << reason;
    EXPECT_TRUE(sx::FileExists(templ));
    // A record left here would make file managers list an item that is not in the trash.
    EXPECT_TRUE(sx::ListDirectory(trashFolder() + "/info").empty());
    ::unlink(templ);
}

} // namespace
