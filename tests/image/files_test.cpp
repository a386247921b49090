// SPDX-License-Identifier: GPL-3.0-or-later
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
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("old")));
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("new")));
    EXPECT_EQ(sx::ReadFile(path).value(), "new");
    EXPECT_EQ(sx::ListDirectory(dir).size(), 1u);
}

TEST_F(Files, AtomicWriteWorksForANameAtTheFileSystemLimit) {
    const std::string path = dir + "/" + std::string(251, 'n') + ".pre"; // 255 bytes
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("old")));
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("new")));
    EXPECT_EQ(sx::ReadFile(path).value(), "new");
    EXPECT_EQ(sx::ListDirectory(dir).size(), 1u);
}

TEST_F(Files, FailedWriteKeepsTheOldFileAndSaysWhy) {
    const std::string path = dir + "/a.txt";
    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("keep")));
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        std::string reason;
        EXPECT_FALSE(sx::WriteFileAtomically(path, std::string("lost"), &reason));
        EXPECT_FALSE(reason.empty());
        ::chmod(dir.c_str(), 0755);
    }
    std::string reason;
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
    EXPECT_FALSE(sx::CreateDirectory(dir + "/x/y"));
}

TEST(Paths, ComponentsAndExtensions) {
    EXPECT_EQ(sx::PathExtension("/a/b.JPG"), "JPG");
    EXPECT_EQ(sx::PathExtension("/a.d/b"), "");
    EXPECT_EQ(sx::PathDeletingExtension("a.b.pre"), "a.b");
    EXPECT_EQ(sx::PathLastComponent("/x/y z.png"), "y z.png");
    EXPECT_EQ(sx::PathDeletingLastComponent("/x/y"), "/x");
    EXPECT_EQ(sx::PathJoin("/x/", "y"), "/x/y");
}

} // namespace
