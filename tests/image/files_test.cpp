#include "SxFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/tg-files-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

TEST_F(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
    const std::string path = dir + "/a.txt";
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("old")));
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("new")));
    EXPECT_EQ(SxReadFile(path).value(), "new");
    EXPECT_EQ(SxListDirectory(dir).size(), 1u);
}

TEST_F(Files, AtomicWriteWorksForANameAtTheFileSystemLimit) {
    const std::string path = dir + "/" + std::string(251, 'n') + ".pre"; // 255 bytes
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("old")));
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("new")));
    EXPECT_EQ(SxReadFile(path).value(), "new");
    EXPECT_EQ(SxListDirectory(dir).size(), 1u);
}

TEST_F(Files, FailedWriteKeepsTheOldFileAndSaysWhy) {
    const std::string path = dir + "/a.txt";
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("keep")));
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        std::string reason;
        EXPECT_FALSE(SxWriteFileAtomically(path, std::string("lost"), &reason));
        EXPECT_FALSE(reason.empty());
        ::chmod(dir.c_str(), 0755);
    }
    std::string reason;
    EXPECT_FALSE(SxWriteFileAtomically(dir + "/missing/b.txt", std::string("x"), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(SxReadFile(path).value(), "keep");
}

TEST_F(Files, CopyNeverReplacesAndCreateDirectoryIsOneLevel) {
    ASSERT_TRUE(SxWriteFileAtomically(dir + "/a", std::string("A")));
    ASSERT_TRUE(SxWriteFileAtomically(dir + "/b", std::string("B")));
    EXPECT_FALSE(SxCopyItem(dir + "/a", dir + "/b"));
    EXPECT_EQ(SxReadFile(dir + "/b").value(), "B");
    EXPECT_TRUE(SxCopyItem(dir + "/a", dir + "/c"));
    EXPECT_EQ(SxReadFile(dir + "/c").value(), "A");
    EXPECT_TRUE(SxCreateDirectory(dir + "/d"));
    EXPECT_FALSE(SxCreateDirectory(dir + "/d"));
    EXPECT_FALSE(SxCreateDirectory(dir + "/x/y"));
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
struct Umask {
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }
    mode_t previous;
};

TEST_F(Files, OnlyARegularFileIsReadAndNothingBlocks) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "is not a regular file (a FIFO)"}, // with no writer: opening it would wait for ever
        {"/dev/zero", "is not a regular file (a device)"}, // endless
        {dir, "is a folder"},
        {dir + "/missing", "No such file"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        std::string reason;
        EXPECT_FALSE(SxReadFile(c.path, &reason).has_value()) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
        EXPECT_EQ(SxOpenRegularFile(c.path), -1) << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
    }
    // A regular file is read, and reads block as usual (no O_NONBLOCK left over).
    ASSERT_TRUE(SxWriteFileAtomically(dir + "/a", std::string("abc")));
    const int fd = SxOpenRegularFile(dir + "/a");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
}

TEST_F(Files, AFileLargerThanTheLimitIsRefusedUnread) {
    ASSERT_TRUE(SxWriteFileAtomically(dir + "/a", std::string(11, 'x')));
    std::string reason;
    EXPECT_FALSE(SxReadFile(dir + "/a", &reason, 10).has_value());
    EXPECT_EQ(reason, "the file is larger than 10 bytes");
    EXPECT_EQ(SxReadFile(dir + "/a", &reason, 11).value(), std::string(11, 'x'));
}

// A new file gets what open(..., 0666) gives under the umask; a replaced
// file keeps its permissions.
TEST_F(Files, WrittenFilesTakeTheUmaskOrTheReplacedFilesMode) {
    const std::string path = dir + "/a";
    {
        Umask mask(077);
        ASSERT_TRUE(SxWriteFileAtomically(path, std::string("private")));
        EXPECT_EQ(modeOf(path), 0600u);
    }
    {
        Umask mask(022);
        ASSERT_TRUE(SxWriteFileAtomically(dir + "/b", std::string("shared")));
        EXPECT_EQ(modeOf(dir + "/b"), 0644u);
        ASSERT_TRUE(SxWriteFileAtomically(path, std::string("still private")));
        EXPECT_EQ(modeOf(path), 0600u);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        ASSERT_TRUE(SxWriteFileAtomically(path, std::string("group")));
        EXPECT_EQ(modeOf(path), 0640u);
        ASSERT_TRUE(SxCopyItem(path, dir + "/c"));
        EXPECT_EQ(modeOf(dir + "/c"), 0644u);
    }
}

// Keeping another user's ownership takes the right to give files away.
TEST_F(Files, AReplacedFileKeepsItsOwnerWherePermitted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may keep another user's ownership";
    const std::string path = dir + "/theirs";
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("old")));
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("new")));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
}

TEST_F(Files, KeepingExistingFilesRefusesToReplaceOne) {
    const std::string path = dir + "/a";
    ASSERT_TRUE(SxWriteFileAtomically(path, std::string("mine")));
    {
        SxKeepExistingFiles keep;
        std::string reason;
        EXPECT_FALSE(SxWriteFileAtomically(path, std::string("theirs"), &reason));
        EXPECT_EQ(reason, "the file exists");
        EXPECT_TRUE(SxWriteFileAtomically(dir + "/b", std::string("new")));
    }
    EXPECT_EQ(SxReadFile(path).value(), "mine");
    EXPECT_EQ(SxListDirectory(dir).size(), 2u); // no temporary left
    EXPECT_TRUE(SxWriteFileAtomically(path, std::string("replaced")));
}

// Whatever name it is reached by, a file read is never replaced.
TEST_F(Files, AFileReadIsNeverReplacedOnceProtectionIsOn) {
    const std::string border = dir + "/border.png", alias = dir + "/alias.png", link = dir + "/link.png";
    ASSERT_TRUE(SxWriteFileAtomically(border, std::string("border")));
    ASSERT_EQ(::link(border.c_str(), alias.c_str()), 0);
    ASSERT_EQ(::symlink(border.c_str(), link.c_str()), 0);
    SxProtectFilesRead(true);
    struct Off {
        ~Off() { SxProtectFilesRead(false); }
    } off;
    ASSERT_TRUE(SxReadFile(border).has_value());
    for (const std::string& target : {border, alias, link}) {
        std::string reason;
        EXPECT_TRUE(SxIsProtectedReadFile(target)) << target;
        EXPECT_FALSE(SxWriteFileAtomically(target, std::string("render"), &reason)) << target;
        EXPECT_NE(reason.find("a file this run reads"), std::string::npos) << reason;
    }
    EXPECT_EQ(SxReadFile(border).value(), "border");
    EXPECT_TRUE(SxWriteFileAtomically(dir + "/other.png", std::string("render")));
}

TEST_F(Files, TemporaryFilesAreToldAndRemovedOnRequest) {
    static std::string told;
    SxSetTemporaryFileObserver([](const char* path) { told = path; });
    struct Off {
        ~Off() { SxSetTemporaryFileObserver(nullptr); }
    } off;
    SxAtomicFile file(dir + "/a.tif");
    ASSERT_TRUE(file.open());
    EXPECT_EQ(told, file.tempPath());
    EXPECT_TRUE(SxFileExists(file.tempPath()));
    SxRemoveTemporaryFilesNow(); // what a signal handler does
    EXPECT_FALSE(SxFileExists(told));
    file.abandon();
    EXPECT_TRUE(SxListDirectory(dir).empty());
}

TEST(Paths, ComponentsAndExtensions) {
    EXPECT_EQ(SxPathExtension("/a/b.JPG"), "JPG");
    EXPECT_EQ(SxPathExtension("/a.d/b"), "");
    EXPECT_EQ(SxPathDeletingExtension("a.b.pre"), "a.b");
    EXPECT_EQ(SxPathLastComponent("/x/y z.png"), "y z.png");
    EXPECT_EQ(SxPathDeletingLastComponent("/x/y"), "/x");
    EXPECT_EQ(SxPathJoin("/x/", "y"), "/x/y");
}

} // namespace
