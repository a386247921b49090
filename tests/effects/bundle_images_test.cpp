// SPDX-License-Identifier: GPL-3.0-or-later
// Finding background and border images again from the names in a record or
// a list choice, in a resource folder of small test pictures.
#include "Antique.h"
#include "BundleImages.h"
#include "EffectTestSupport.h"
#include "SxImageEncode.h"
#include "Tintaglow.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// Each picture has its own width, so a test can tell which file loaded.
class BundleImages : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        for (const char* folder : {kOverlaysFolder, kBackgroundsFolder, kOldBordersFolder})
            ASSERT_EQ(::mkdir((resources + "/" + folder).c_str(), 0755), 0);
        writePicture(kOverlaysFolder, "grunge-02.jpg", 5);
        writePicture(kOverlaysFolder, "paper.png", 6);
        writePicture(kBackgroundsFolder, "old-paper.png", 7);
        writePicture(kOldBordersFolder, "frame.png", 8);
        writePicture(kOldBordersFolder, "other-frame.png", 9);
        writePicture(kOldBordersFolder, "paper.png", 10); // also a background's name
        writePicture(kOverlaysFolder, "a..b.png", 11);
        writePicture(kOldBordersFolder, "frame..png", 12);
    }

    void writePicture(const char* folder, const char* name, int width) {
        sx::ImageRgbaBytes img(width, 3);
        sx::ImageFill(&img, sx::Rgba(255, 40, 80, 120));
        std::string reason;
        ASSERT_TRUE(sx::WritePNG(&img, resources + "/" + folder + "/" + name, &reason)) << reason;
    }

    static int widthOf(const auto& img) { return img ? img->width : 0; }

    // A Tintaglow record with the given background (line 6) and border (line 20).
    static std::vector<std::string> record(const std::string& background, const std::string& border) {
        Tintaglow source;
        auto lines = splitLines(source.getEffectPresetForSave());
        lines[6] = background;
        lines[20] = border;
        return lines;
    }
};

TEST_F(BundleImages, ConstructionLoadsTheDefaultBackground) {
    Tintaglow t;
    Antique a;
    EXPECT_EQ(widthOf(t.backgroundImage), 5);
    EXPECT_EQ(widthOf(a.backgroundImage), 5);
    EXPECT_EQ(t.borderImage, nullptr);
}

struct LookupCase {
    const char* name;
    const char* line6;
    const char* line20;
    int backgroundWidth; // 0: none
    int borderWidth;
    const char* savedLine6;
    const char* savedLine20;
};

class Lookup : public BundleImages, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, FindsImagesInOrderAndSavesWhatItFound) {
    const LookupCase& c = GetParam();
    Tintaglow t;
    t.loadEffectPresetData(record(c.line6, c.line20));
    EXPECT_EQ(widthOf(t.backgroundImage), c.backgroundWidth);
    EXPECT_EQ(widthOf(t.borderImage), c.borderWidth);
    const auto saved = splitLines(t.getEffectPresetForSave());
    EXPECT_EQ(saved[6], c.savedLine6);
    EXPECT_EQ(saved[20], c.savedLine20);

    // Antique finds the same images; its border is on line 25.
    Antique a;
    auto lines = splitLines(a.getEffectPresetForSave());
    lines[6] = c.line6;
    lines[25] = c.line20;
    a.loadEffectPresetData(lines);
    EXPECT_EQ(widthOf(a.backgroundImage), c.backgroundWidth);
    EXPECT_EQ(widthOf(a.borderImage), c.borderWidth);
    EXPECT_EQ(splitLines(a.getEffectPresetForSave())[25], c.savedLine20);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Lookup,
    ::testing::Values(
        LookupCase{"OverlaysFirst", "paper.png", "", 6, 0, "paper.png", ""}, // not the border of that name
        LookupCase{"ThenBackgrounds", "old-paper.png", "frame.png", 7, 8, "old-paper.png", "frame.png"},
        LookupCase{"ABordersNameBecomesTheBorder", "frame.png", "", 0, 8, "", "frame.png"},
        LookupCase{"AndReplacesLine20", "frame.png", "other-frame.png", 0, 8, "", "frame.png"},
        LookupCase{"MissingNamesStayAndLoadNothing", "gone.png", "gone-too.png", 0, 0, "gone.png",
                   "gone-too.png"},
        LookupCase{"DoubleDotsInsideANameLoad", "a..b.png", "frame..png", 11, 12, "a..b.png", "frame..png"},
        // Names are bare file names: a path that reaches another folder loads nothing.
        LookupCase{"ParentFolderLoadsNothing", "../OldBorders/frame.png", "", 0, 0, "../OldBorders/frame.png",
                   ""},
        LookupCase{"SubfolderLoadsNothing", "OldBorders/frame.png", "../OldBorders/frame.png", 0, 0,
                   "OldBorders/frame.png", "../OldBorders/frame.png"},
        LookupCase{"AbsolutePathLoadsNothing", "/etc/passwd", "", 0, 0, "/etc/passwd", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A border with a portrait form: a picture taller than wide renders with
// it, a wide one with the landscape form; the record names only frame.png.
TEST_F(BundleImages, APortraitPictureTakesTheBordersPortraitForm) {
    writePicture(kOldBordersFolder, "frame.portrait.png", 13);
    Tintaglow effect;
    effect.imageSelected(kBorderListName, "frame.png");
    EXPECT_EQ(widthOf(effect.borderImage), 8);
    EXPECT_EQ(widthOf(effect.borderPortraitImage), 13);
    EXPECT_EQ(effect.renderLook(false).border->width, 8);
    EXPECT_EQ(effect.renderLook(true).border->width, 13);
    EXPECT_NE(effect.renderLook(true).borderGeneration, effect.renderLook(false).borderGeneration);
    EXPECT_EQ(effect.settings.borderFileName, std::optional<std::string>("frame.png"));

    // Without a portrait form the landscape one serves both.
    effect.imageSelected(kBorderListName, "other-frame.png");
    EXPECT_EQ(effect.renderLook(true).border->width, 9);
    effect.loadEffectPresetData(record("", "frame.png"));
    EXPECT_EQ(widthOf(effect.borderPortraitImage), 13);
    effect.resetData();
    EXPECT_FALSE(effect.borderPortraitImage);

    EXPECT_EQ(TgPortraitFormName("frame.png"), "frame.portrait.png");
    EXPECT_TRUE(TgIsPortraitFormName("frame.portrait.png"));
    EXPECT_FALSE(TgIsPortraitFormName("frame.png"));
    EXPECT_FALSE(TgIsPortraitFormName(".portrait.png"));
}

// Names given by hand or kept in older records: an extension may be left
// out, and a paper texture stored as PNG before is found under its new name.
TEST_F(BundleImages, NamesFindTheFileTheyMean) {
    struct Case {
        const char* folder;
        const char* name;
        const char* found;
    };
    for (const Case& c : {Case{kOverlaysFolder, "grunge-02.jpg", "grunge-02.jpg"},
                          Case{kOverlaysFolder, "grunge-02.png", "grunge-02.jpg"},
                          Case{kOverlaysFolder, "GRUNGE-02.PNG", ""}, // names keep their case
                          Case{kOverlaysFolder, "grunge-02", "grunge-02.jpg"},
                          Case{kOverlaysFolder, "paper", "paper.png"},
                          Case{kOverlaysFolder, "paper.jpg", ""}, // only PNG names moved
                          Case{kOldBordersFolder, "frame", "frame.png"},
                          Case{kOldBordersFolder, "../Overlays/paper.png", ""},
                          Case{kOverlaysFolder, "", ""}})
        EXPECT_EQ(TgFindBundleName(c.folder, c.name), c.found) << c.folder << "/" << c.name;
}

// A preset saved when the texture was grunge-02.png loads it and from then on
// names it as the list does, so the list marks it and a save keeps the name.
TEST_F(BundleImages, ARecordWithATexturesOlderNameLoadsItUnderItsNewName) {
    Tintaglow effect;
    effect.loadEffectPresetData(record("grunge-02.png", ""));
    EXPECT_EQ(widthOf(effect.backgroundImage), 5);
    EXPECT_EQ(effect.settings.backGroundFileName, std::optional<std::string>("grunge-02.jpg"));
    effect.loadEffectPresetData(record("missing.png", ""));
    EXPECT_EQ(effect.settings.backGroundFileName, std::optional<std::string>("missing.png"));
}

TEST_F(BundleImages, ListChoicesLoadFromTheirFolder) {
    Antique a;
    a.setDelegate(delegate.get());
    a.imageSelected(kBackgroundListName, "paper.png");
    EXPECT_EQ(widthOf(a.backgroundImage), 6);
    a.imageSelected(kBorderListName, "paper.png");
    EXPECT_EQ(widthOf(a.borderImage), 10);
    a.imageSelected(kBackgroundListName, "0a-none.png");
    EXPECT_EQ(a.backgroundImage, nullptr);
    EXPECT_FALSE(a.settings.backGroundFileName);
    a.imageSelected(kBorderListName, "../Overlays/paper.png");
    EXPECT_EQ(a.borderImage, nullptr);
    EXPECT_EQ(delegate->log.size(), 4u);
}

TEST_F(BundleImages, ResetDropsTheBorderAndReloadsTheDefaultBackground) {
    Tintaglow t;
    t.imageSelected(kBorderListName, "frame.png");
    t.imageSelected(kBackgroundListName, "paper.png");
    t.resetData();
    EXPECT_EQ(widthOf(t.backgroundImage), 5);
    EXPECT_EQ(t.borderImage, nullptr);
    EXPECT_FALSE(t.settings.borderFileName);
}

TEST(BareNames, OnlyFileNamesInsideTheFolder) {
    EXPECT_TRUE(TgIsBareImageName("grunge-02.jpg"));
    EXPECT_TRUE(TgIsBareImageName(".hidden.png"));
    // Dots inside or around a name keep it in the folder.
    EXPECT_TRUE(TgIsBareImageName("x..png"));
    EXPECT_TRUE(TgIsBareImageName("a..b.png"));
    EXPECT_TRUE(TgIsBareImageName("..png"));
    EXPECT_TRUE(TgIsBareImageName("..."));
    EXPECT_FALSE(TgIsBareImageName(""));
    EXPECT_FALSE(TgIsBareImageName("."));
    EXPECT_FALSE(TgIsBareImageName(".."));
    EXPECT_FALSE(TgIsBareImageName("a/b.png"));
    EXPECT_FALSE(TgIsBareImageName("../b.png"));
    EXPECT_FALSE(TgIsBareImageName("/"));
    EXPECT_FALSE(TgIsBareImageName(std::string("a\0b", 3)));
}

} // namespace

namespace {

// Decoded images are kept between loads and shared, not copied; a file
// replaced under the same name (as an atomic write does) must be decoded
// again, and an effect editing its texture must not change what the next
// caller gets.
TEST_F(BundleImages, KeptImagesFollowTheFileAndAreSharedUntilEdited) {
    sx::Texture first = TgLoadBundleImage(kOverlaysFolder, "paper.png");
    ASSERT_TRUE(first);
    auto again = TgLoadBundleImage(kOverlaysFolder, "paper.png");
    EXPECT_EQ(again.get(), first.get()) << "the kept pixels, not a copy";
    sx::ImageFill(first.edit(), sx::Rgba(0, 0, 0, 0));
    EXPECT_NE(again.get(), first.get()) << "edited: a copy of its own";
    auto third = TgLoadBundleImage(kOverlaysFolder, "paper.png");
    ASSERT_EQ(widthOf(third), 6);
    EXPECT_EQ(sx::ImageGetPixel(third.get(), 0, 0), sx::Rgba(255, 40, 80, 120));
    EXPECT_EQ(sx::ImageGetPixel(first.get(), 0, 0), sx::Rgba(0, 0, 0, 0));

    sx::ImageRgbaBytes changed(6, 3);
    sx::ImageFill(&changed, sx::Rgba(255, 1, 2, 3));
    std::string reason;
    ASSERT_TRUE(sx::WritePNG(&changed, resources + "/" + kOverlaysFolder + "/paper.png", &reason)) << reason;
    auto reread = TgLoadBundleImage(kOverlaysFolder, "paper.png");
    ASSERT_EQ(widthOf(reread), 6);
    EXPECT_EQ(sx::ImageGetPixel(reread.get(), 0, 0), sx::Rgba(255, 1, 2, 3));

    ASSERT_EQ(::unlink((resources + "/" + kOverlaysFolder + "/paper.png").c_str()), 0);
    EXPECT_EQ(TgLoadBundleImage(kOverlaysFolder, "paper.png"), nullptr);
}

} // namespace
