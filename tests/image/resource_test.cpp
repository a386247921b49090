#include "SxImageResource.h"
#include "io_fixtures.h"

#include <cstdlib>
#include <filesystem>

namespace {

class ImageResource : public testing::Test {
  protected:
    void SetUp() override { SxSetResourceFolder(IoFixture("")); }
    void TearDown() override { SxSetResourceFolder(""); }
};

TEST_F(ImageResource, RelativeNameIsFoundInTheResourceFolder) {
    std::unique_ptr<SxImageRgbaBytes> img(SxLoadImageResource("pattern.png"));
    ASSERT_NE(img, nullptr);
    ExpectBlocks(img.get(), 0, 0);
}

TEST_F(ImageResource, ScrambledFileDecodesOnTheSecondAttempt) {
    std::unique_ptr<SxImageRgbaBytes> img(SxLoadImageResource("resource-scrambled.png"));
    ASSERT_NE(img, nullptr);
    ExpectBlocks(img.get(), 0, 0);
}

TEST_F(ImageResource, AbsolutePathIsReadDirectly) {
    SxSetResourceFolder("/nonexistent");
    const std::string path = std::filesystem::absolute(IoFixture("pattern.bmp"));
    std::unique_ptr<SxImageRgbaBytes> img(SxLoadImageResource(path));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, kPatternW);
}

TEST_F(ImageResource, MissingOrUndecodableGivesNull) {
    EXPECT_EQ(SxLoadImageResource("no-such-image.png"), nullptr);
    EXPECT_EQ(SxLoadImageResource("truncated.jpg"), nullptr);
    EXPECT_EQ(SxLoadImageResource(""), nullptr);
}

TEST_F(ImageResource, EnvironmentNamesTheFolderUntilOneIsSet) {
    SxSetResourceFolder("");
    const char* saved = std::getenv("TINTAGLOW_RESOURCES");
    const std::string old = saved ? saved : "";
    setenv("TINTAGLOW_RESOURCES", IoFixture("").c_str(), 1);
    std::unique_ptr<SxImageRgbaBytes> img(SxLoadImageResource("pattern.gif"));
    if (saved)
        setenv("TINTAGLOW_RESOURCES", old.c_str(), 1);
    else
        unsetenv("TINTAGLOW_RESOURCES");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, kPatternW);
}

} // namespace
