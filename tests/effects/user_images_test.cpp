// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own paper textures and borders: added from anywhere, listed
// after the shipped ones, found by name (a shipped file winning), removed to
// the trash.
#include "BundleImages.h"
#include "StorageTestSupport.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"
#include "Tintaglow.h"
#include "UserImages.h"

#include <memory>
#include <sys/stat.h>

namespace {

class UserImages : public StorageFixture {
  protected:
    void SetUp() override {
        StorageFixture::SetUp();
        for (const char* folder : {kOverlaysFolder, kOldBordersFolder})
            ASSERT_EQ(::mkdir((resources + "/" + folder).c_str(), 0755), 0);
        ASSERT_TRUE(writePicture(resources + "/Overlays/paper.png", 6, 3));
        ASSERT_TRUE(writePicture(resources + "/Overlays/grunge-02.jpg", 5, 3));
        outside = root + "/Downloads";
        ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    }

    static bool writePicture(const std::string& path, int w, int h) {
        sx::ImageRgbaBytes img(w, h);
        sx::ImageFill(&img, sx::Rgba(255, 200, 150, 100));
        return sx::WritePNG(&img, path);
    }

    std::string userFolder(const char* name) const { return data + "/Tintaglow/" + name; }

    std::string outside;
};

TEST_F(UserImages, AnAddedPaperIsListedAfterTheShippedOnesAndLoadsByName) {
    ASSERT_TRUE(writePicture(outside + "/My Paper.webp.png", 300, 150));
    ASSERT_TRUE(writePicture(outside + "/attic.PNG", 40, 30));
    std::string added, reason;
    ASSERT_TRUE(TgAddUserImage(kOverlaysFolder, outside + "/attic.PNG", &added, &reason)) << reason;
    EXPECT_EQ(added, "attic.PNG");
    ASSERT_TRUE(TgAddUserImage(kOverlaysFolder, outside + "/My Paper.webp.png", &added, &reason)) << reason;

    EXPECT_EQ(TgListBundleImages(kOverlaysFolder, TgIsImageFileName),
              (std::vector<std::string>{"grunge-02.jpg", "paper.png", "attic.PNG", "My Paper.webp.png"}));
    EXPECT_TRUE(TgIsUserImage(kOverlaysFolder, "attic.PNG"));
    EXPECT_FALSE(TgIsUserImage(kOverlaysFolder, "paper.png"));

    // A 100 x 100 thumbnail is made when the picture is added.
    const std::unique_ptr<sx::ImageRgbaBytes> thumb(
        sx::DecodeImageFile(TgUserImageThumbnailPath(kOverlaysFolder, "My Paper.webp.png")));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->width, 100);
    EXPECT_EQ(thumb->height, 100);

    // Found by name, in a preset record as from the list.
    Tintaglow effect;
    effect.imageSelected(kBackgroundListName, "My Paper.webp.png");
    ASSERT_TRUE(effect.backgroundImage);
    EXPECT_EQ(effect.backgroundImage->width, 300);
    EXPECT_EQ(TgFindBundleName(kOverlaysFolder, "attic.PNG"), "attic.PNG");
    // Borders keep to their own folder.
    EXPECT_EQ(TgLoadBundleImage(kOldBordersFolder, "attic.PNG"), nullptr);
}

// A user's picture named like a shipped one is added under a name of its
// own: the shipped file keeps its name, so shipped presets look the same.
TEST_F(UserImages, AClashingNameIsNumberedAndTheShippedFileWins) {
    ASSERT_TRUE(writePicture(outside + "/paper.png", 9, 9));
    std::string added;
    ASSERT_TRUE(TgAddUserImage(kOverlaysFolder, outside + "/paper.png", &added));
    EXPECT_EQ(added, "paper-2.png");
    ASSERT_TRUE(TgAddUserImage(kOverlaysFolder, outside + "/paper.png", &added));
    EXPECT_EQ(added, "paper-3.png");
    EXPECT_EQ(TgLoadBundleImage(kOverlaysFolder, "paper.png")->width, 6);
    EXPECT_EQ(TgLoadBundleImage(kOverlaysFolder, "paper-2.png")->width, 9);

    // A file dropped into the user's folder by hand under a shipped name is
    // not listed twice, and the shipped one is what the name loads.
    ASSERT_TRUE(writePicture(userFolder("Textures") + "/paper.png", 11, 11));
    const auto names = TgListBundleImages(kOverlaysFolder, TgIsImageFileName);
    EXPECT_EQ(std::count(names.begin(), names.end(), "paper.png"), 1);
    EXPECT_EQ(TgLoadBundleImage(kOverlaysFolder, "paper.png")->width, 6);
}

TEST_F(UserImages, WhatIsNotAPictureIsRefusedAndNothingIsCopied) {
    struct Case {
        const char* name;
        const char* content;
    };
    for (const Case& c : {Case{"notes.txt", "hello"}, Case{"broken.png", "not a PNG"}, Case{".hidden.png", ""}}) {
        ASSERT_TRUE(sx::WriteFileAtomically(outside + "/" + c.name, std::string(c.content)));
        std::string reason;
        EXPECT_FALSE(TgAddUserImage(kOverlaysFolder, outside + "/" + c.name, nullptr, &reason)) << c.name;
        EXPECT_NE(reason, "") << c.name;
    }
    std::string reason;
    EXPECT_FALSE(TgAddUserImage(kOverlaysFolder, outside + "/missing.png", nullptr, &reason));
    EXPECT_FALSE(TgAddUserImage("Backgrounds", outside + "/notes.txt", nullptr, &reason));
    EXPECT_TRUE(sx::ListDirectory(userFolder("Textures")).empty() ||
                sx::ListDirectory(userFolder("Textures")) == std::vector<std::string>{".thumbnails"});
}

TEST_F(UserImages, RemovingMovesTheUsersPictureToTheTrashAndNeverAShippedOne) {
    ASSERT_TRUE(writePicture(outside + "/frame.png", 30, 20));
    std::string added, reason;
    ASSERT_TRUE(TgAddUserImage(kOldBordersFolder, outside + "/frame.png", &added));
    ASSERT_TRUE(sx::FileExists(TgUserImageThumbnailPath(kOldBordersFolder, "frame.png")));

    EXPECT_FALSE(TgRemoveUserImage(kOverlaysFolder, "paper.png", &reason)) << "shipped";
    EXPECT_NE(reason, "");
    EXPECT_TRUE(sx::FileExists(resources + "/Overlays/paper.png"));

    ASSERT_TRUE(TgRemoveUserImage(kOldBordersFolder, "frame.png", &reason)) << reason;
    EXPECT_TRUE(TgListBundleImages(kOldBordersFolder, TgIsImageFileName).empty());
    EXPECT_FALSE(sx::FileExists(TgUserImageThumbnailPath(kOldBordersFolder, "frame.png")));
    EXPECT_TRUE(sx::FileExists(trashFolder() + "/files/frame.png"));
    EXPECT_TRUE(sx::FileExists(outside + "/frame.png")) << "the original is the user's";
}

} // namespace
