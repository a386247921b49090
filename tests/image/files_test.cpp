#include "SxFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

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

TEST(Paths, ComponentsAndExtensions) {
    EXPECT_EQ(SxPathExtension("/a/b.JPG"), "JPG");
    EXPECT_EQ(SxPathExtension("/a.d/b"), "");
    EXPECT_EQ(SxPathDeletingExtension("a.b.pre"), "a.b");
    EXPECT_EQ(SxPathLastComponent("/x/y z.png"), "y z.png");
    EXPECT_EQ(SxPathDeletingLastComponent("/x/y"), "/x");
    EXPECT_EQ(SxPathJoin("/x/", "y"), "/x/y");
}

} // namespace
