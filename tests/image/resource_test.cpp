// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxImageResource.h"
#include "io_fixtures.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Loads pictures through sx::LoadImageResource by relative name, by absolute path and through an
// environment variable, and expects null where nothing decodes. The resource folder is state
// shared by the whole process, so the fixture sets it before each test and clears it afterwards,
// and a test may change it freely.
class ImageResource : public testing::Test {
  protected:
    void SetUp() override { sx::SetResourceFolder(IoFixture("")); }
    void TearDown() override { sx::SetResourceFolder(""); }
};

TEST_F(ImageResource, RelativeNameIsFoundInTheResourceFolder) {
    std::unique_ptr<sx::ImageRgbaBytes> img(sx::LoadImageResource("pattern.png"));
    ASSERT_NE(img, nullptr);
    ExpectBlocks(img.get(), 0, 0);
}

TEST_F(ImageResource, ScrambledFileDecodesOnTheSecondAttempt) {
    std::unique_ptr<sx::ImageRgbaBytes> img(sx::LoadImageResource("resource-scrambled.png"));
    ASSERT_NE(img, nullptr);
    ExpectBlocks(img.get(), 0, 0);
}

TEST_F(ImageResource, AbsolutePathIsReadDirectly) {
    // With this folder in force, a path wrongly joined to it would not load.
    sx::SetResourceFolder("/nonexistent");
    const std::string path = std::filesystem::absolute(IoFixture("pattern.bmp"));
    std::unique_ptr<sx::ImageRgbaBytes> img(sx::LoadImageResource(path));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, kPatternW);
}

TEST_F(ImageResource, MissingOrUndecodableGivesNull) {
    EXPECT_EQ(sx::LoadImageResource("no-such-image.png"), nullptr);
    EXPECT_EQ(sx::LoadImageResource("truncated.jpg"), nullptr);
    EXPECT_EQ(sx::LoadImageResource(""), nullptr);
}

TEST_F(ImageResource, EnvironmentNamesTheFolderUntilOneIsSet) {
    // Undoes SetUp's choice, which would otherwise hide the variable.
    sx::SetResourceFolder("");
    const char* saved = std::getenv("TINTAGLOW_RESOURCES");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string old = saved ? saved : "";
    setenv("TINTAGLOW_RESOURCES", IoFixture("").c_str(), 1);
    std::unique_ptr<sx::ImageRgbaBytes> img(sx::LoadImageResource("pattern.gif"));
    // Restored before the assertions, since a failing ASSERT_NE returns at once and would leave
    // the variable changed for later tests.
    if (saved)
        setenv("TINTAGLOW_RESOURCES", old.c_str(), 1);
    else
        unsetenv("TINTAGLOW_RESOURCES");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, kPatternW);
}

} // namespace
