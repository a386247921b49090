// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the sx file helpers against the real file system, mostly inside a new temporary directory
// for each test. The fixture creates that directory before the test body and deletes it
// afterwards, so a test can count the entries in it to detect a leftover temporary file. Settings
// that would outlast a test, such as the umask, read protection and the temporary file observer,
// are held by local objects whose destructors reset them even when an ASSERT returns early. The
// path tests at the end only work on strings.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/tg-files-XXXXXX";
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // directory.
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

TEST_F(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
    const std::string path = dir + "/a.txt";
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("old")));
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("new")));
    EXPECT_EQ(sx::ReadFile(path).value(), "new");
    // The single entry is a.txt itself; a second one would be a leftover temporary.
    EXPECT_EQ(sx::ListDirectory(dir).size(), 1u);
}

TEST_F(Files, AtomicWriteWorksForANameAtTheFileSystemLimit) {
    const std::string path = dir + "/" + std::string(251, 'n') + ".pre"; // 255 bytes
    // A temporary name made by lengthening this one would pass the limit and could not be created,
    // so success shows that the name is formed some other way.
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("old")));
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("new")));
    EXPECT_EQ(sx::ReadFile(path).value(), "new");
    EXPECT_EQ(sx::ListDirectory(dir).size(), 1u);
}

TEST_F(Files, FailedWriteKeepsTheOldFileAndSaysWhy) {
    const std::string path = dir + "/a.txt";
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("keep")));
    // Root may write to a directory whatever its mode, so the read-only case would not fail there.
    // The mode is restored afterwards so that TearDown can delete the contents.
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        std::string reason;
        EXPECT_FALSE(sx::WriteFileAtomically(path, std::string("lost"), &reason));
        EXPECT_FALSE(reason.empty());
        ::chmod(dir.c_str(), 0755);
    }
    std::string reason;
    // A missing parent directory fails for root too, so this half runs for every user.
    EXPECT_FALSE(sx::WriteFileAtomically(dir + "/missing/b.txt", std::string("x"), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(sx::ReadFile(path).value(), "keep");
}

TEST_F(Files, CopyNeverReplacesAndCreateDirectoryIsOneLevel) {
    ASSERT_TRUE(sx::WriteFileAtomically(dir + "/a", std::string("A")));
    ASSERT_TRUE(sx::WriteFileAtomically(dir + "/b", std::string("B")));
    EXPECT_FALSE(sx::CopyItem(dir + "/a", dir + "/b"));
    EXPECT_EQ(sx::ReadFile(dir + "/b").value(), "B");
    EXPECT_TRUE(sx::CopyItem(dir + "/a", dir + "/c"));
    EXPECT_EQ(sx::ReadFile(dir + "/c").value(), "A");
    EXPECT_TRUE(sx::CreateDirectory(dir + "/d"));
    EXPECT_FALSE(sx::CreateDirectory(dir + "/d"));
    // Fails because x does not exist: missing parents are not created.
    EXPECT_FALSE(sx::CreateDirectory(dir + "/x/y"));
}

mode_t modeOf(const std::string& path) {
    // Zeroed first, so a failed stat yields mode 0, which matches none of the modes expected
    // below.
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Drops the file type bits, so the result compares directly with values such as 0600.
    return st.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
struct Umask {
    // umask sets the new mask and returns the old one, so one call both applies and saves.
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
        EXPECT_FALSE(sx::ReadFile(c.path, &reason).has_value()) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
        EXPECT_EQ(sx::OpenRegularFile(c.path), -1) << c.path;
        // Catches a slow refusal; an open that waits for ever would hang the test before reaching
        // this check.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
    }
    // A regular file is read, and reads block as usual (no O_NONBLOCK left over).
    ASSERT_TRUE(sx::WriteFileAtomically(dir + "/a", std::string("abc")));
    const int fd = sx::OpenRegularFile(dir + "/a");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
}

TEST_F(Files, AFileLargerThanTheLimitIsRefusedUnread) {
    ASSERT_TRUE(sx::WriteFileAtomically(dir + "/a", std::string(11, 'x')));
    std::string reason;
    EXPECT_FALSE(sx::ReadFile(dir + "/a", &reason, 10).has_value());
    EXPECT_EQ(reason, "the file is larger than 10 bytes");
    // The limit is inclusive: 11 bytes pass a limit of 11 but not one of 10.
    EXPECT_EQ(sx::ReadFile(dir + "/a", &reason, 11).value(), std::string(11, 'x'));
}

// A pipe has no size to check first: it is read up to the limit, and one
// byte more is refused.
TEST_F(Files, AStreamIsReadToItsEndWithinTheLimit) {
    // 10 bytes exactly fill their limit, 11 are read with a limit of 10 and refused, and 200000
    // exceed the default capacity of a Linux pipe, so they cannot arrive in one piece.
    for (const size_t length : {size_t(10), size_t(11), size_t(200000)}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The writer needs its own process: a write larger than the pipe blocks until someone
        // reads, so a single thread would wait on itself.
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(fds[0]);
            const std::string text(length, 'x');
            const bool all = ::write(fds[1], text.data(), text.size()) == ssize_t(text.size());
            ::_exit(all ? 0 : 1);
        }
        ::close(fds[1]);
        // The parent's write end must be closed by now, since a reader sees the end of a pipe only
        // when no write end remains open.
        std::string reason;
        const std::optional<std::string> got = sx::ReadStream(fds[0], &reason, length == 11 ? 10 : length);
        ::close(fds[0]);
        ::waitpid(writer, nullptr, 0);
        if (length == 11) {
            EXPECT_FALSE(got.has_value());
            EXPECT_EQ(reason, "the file is larger than 10 bytes");
        } else {
            EXPECT_EQ(got.value_or(""), std::string(length, 'x'));
        }
    }
}

// A new file gets what open(..., 0666) gives under the umask; a replaced
// file keeps its permissions.
TEST_F(Files, WrittenFilesTakeTheUmaskOrTheReplacedFilesMode) {
    const std::string path = dir + "/a";
    {
        Umask mask(077);
        ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("private")));
        // 0666 with the bits of 077 cleared is 0600; under 022 below it is 0644.
        EXPECT_EQ(modeOf(path), 0600u);
    }
    {
        Umask mask(022);
        ASSERT_TRUE(sx::WriteFileAtomically(dir + "/b", std::string("shared")));
        EXPECT_EQ(modeOf(dir + "/b"), 0644u);
        // The umask is now 022, so a mode of 0600 can only come from the file being replaced.
        ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("still private")));
        EXPECT_EQ(modeOf(path), 0600u);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("group")));
        EXPECT_EQ(modeOf(path), 0640u);
        // The copy is a new file: it gets 0644 from the umask, not the source's 0640.
        ASSERT_TRUE(sx::CopyItem(path, dir + "/c"));
        EXPECT_EQ(modeOf(dir + "/c"), 0644u);
    }
}

// Keeping another user's ownership takes the right to give files away.
TEST_F(Files, AReplacedFileKeepsItsOwnerWherePermitted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may keep another user's ownership";
    const std::string path = dir + "/theirs";
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("old")));
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    // A file newly created by root would belong to user 0, so the ids checked below must have been
    // carried over.
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("new")));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
}

TEST_F(Files, KeepingExistingFilesRefusesToReplaceOne) {
    const std::string path = dir + "/a";
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("mine")));
    {
        sx::KeepExistingFiles keep;
        std::string reason;
        EXPECT_FALSE(sx::WriteFileAtomically(path, std::string("theirs"), &reason));
        EXPECT_EQ(reason, "the file exists");
        // Only existing targets are refused while keep lives; new names are still written.
        EXPECT_TRUE(sx::WriteFileAtomically(dir + "/b", std::string("new")));
    }
    EXPECT_EQ(sx::ReadFile(path).value(), "mine");
    EXPECT_EQ(sx::ListDirectory(dir).size(), 2u); // no temporary left
    // Replacing works again once keep has gone out of scope.
    EXPECT_TRUE(sx::WriteFileAtomically(path, std::string("replaced")));
}

// Whatever name it is reached by, a file read is never replaced.
TEST_F(Files, AFileReadIsNeverReplacedOnceProtectionIsOn) {
    const std::string border = dir + "/border.png", alias = dir + "/alias.png", link = dir + "/link.png";
    ASSERT_TRUE(sx::WriteFileAtomically(border, std::string("border")));
    // The hard link shares the inode and the symlink resolves to it, so comparing path strings
    // would miss both.
    ASSERT_EQ(::link(border.c_str(), alias.c_str()), 0);
    ASSERT_EQ(::symlink(border.c_str(), link.c_str()), 0);
    sx::ProtectFilesRead(true);
    struct Off {
        ~Off() { sx::ProtectFilesRead(false); }
    } off;
    // Reading comes after protection is switched on and before the writes that must be refused.
    ASSERT_TRUE(sx::ReadFile(border).has_value());
    for (const std::string& target : {border, alias, link}) {
        std::string reason;
        EXPECT_TRUE(sx::IsProtectedReadFile(target)) << target;
        EXPECT_FALSE(sx::WriteFileAtomically(target, std::string("render"), &reason)) << target;
        EXPECT_NE(reason.find("a file this run reads"), std::string::npos) << reason;
    }
    EXPECT_EQ(sx::ReadFile(border).value(), "border");
    // This name was never read, so it stays writable while protection is on.
    EXPECT_TRUE(sx::WriteFileAtomically(dir + "/other.png", std::string("render")));
}

TEST_F(Files, TemporaryFilesAreToldAndRemovedOnRequest) {
    // Static so that the lambda can reach it without a capture; as a string it keeps its own copy
    // of the path.
    static std::string told;
    sx::SetTemporaryFileObserver([](const char* path) { told = path; });
    struct Off {
        ~Off() { sx::SetTemporaryFileObserver(nullptr); }
    } off;
    sx::AtomicFile file(dir + "/a.tif");
    ASSERT_TRUE(file.open());
    EXPECT_EQ(told, file.tempPath());
    EXPECT_TRUE(sx::FileExists(file.tempPath()));
    sx::RemoveTemporaryFilesNow(); // what a signal handler does
    EXPECT_FALSE(sx::FileExists(told));
    // The temporary is already gone here, and abandoning must still leave no a.tif behind.
    file.abandon();
    EXPECT_TRUE(sx::ListDirectory(dir).empty());
}

TEST(Paths, ComponentsAndExtensions) {
    EXPECT_EQ(sx::PathExtension("/a/b.JPG"), "JPG");
    // The dot belongs to the folder a.d, so it does not start an extension.
    EXPECT_EQ(sx::PathExtension("/a.d/b"), "");
    EXPECT_EQ(sx::PathDeletingExtension("a.b.pre"), "a.b");
    EXPECT_EQ(sx::PathLastComponent("/x/y z.png"), "y z.png");
    EXPECT_EQ(sx::PathDeletingLastComponent("/x/y"), "/x");
    EXPECT_EQ(sx::PathJoin("/x/", "y"), "/x/y");
}

} // namespace
