// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the format menu, flattening and writing, and the whole save road.
#include "DocumentTestSupport.h"

#include "ExportFormats.h"
#include "ExportWriter.h"
#include "SxFiles.h"
#include "SxImageDecode.h"

namespace {

std::string SafeName(std::string s) {
    for (char& c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

struct FormatCase {
    const char* path;
    int index;
};
class ExportFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ExportFormatTest, PreselectsTheMenuFromTheExtension) {
    EXPECT_EQ(TgExportFormatIndexForPath(GetParam().path), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExportFormatTest,
                         ::testing::Values(FormatCase{"/p/a.jpg", 0}, FormatCase{"/p/a.JPG", 0},
                                           FormatCase{"/p/a.TIF", 1}, FormatCase{"/p/a.tiff", 1},
                                           FormatCase{"/p/a.psd", 2}, FormatCase{"/p/a.png", 2},
                                           FormatCase{"/p/a.jpeg", 2}, // only "jpg" counts as JPEG
                                           FormatCase{"/p/a", 2}),
                         [](const auto& info) { return SafeName(info.param.path); });

struct RenameCase {
    const char* path;
    int index;
    const char* name;
};
class ImageTypeChangedTest : public DocumentFixture, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(ImageTypeChangedTest, RewritesTheExtension) {
    EXPECT_EQ(app->exporter().imageTypeChanged(GetParam().index, GetParam().path), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImageTypeChangedTest,
    ::testing::Values(RenameCase{"/out/a.jpg", 2, "a.PNG"}, RenameCase{"/out/a.jpg", 1, "a.TIF"},
                      RenameCase{"/out/a.PNG", 0, "a.JPG"},
                      RenameCase{"/out/a.b.png", 0, "a.b.JPG"}, // only the last extension
                      RenameCase{"/out/a", 2, "a.PNG"},
                      RenameCase{"/out/a.jpg", 7, "a.TIFF"}), // an unknown index
    [](const auto& info) {
        return SafeName(sx::PathLastComponent(info.param.path)) + "_to_" + std::to_string(info.param.index);
    });

// A 4 x 1 render: transparent, half-transparent red, opaque blue, opaque grey.
std::unique_ptr<sx::ImageRgbaBytes> TransparentRender() {
    auto img = std::make_unique<sx::ImageRgbaBytes>(4, 1);
    sx::ImageSetPixel(img.get(), sx::Rgba(0, 10, 20, 30), 0, 0);
    sx::ImageSetPixel(img.get(), sx::Rgba(128, 255, 0, 0), 1, 0);
    sx::ImageSetPixel(img.get(), sx::Rgba(255, 0, 0, 255), 2, 0);
    sx::ImageSetPixel(img.get(), sx::Rgba(255, 90, 90, 90), 3, 0);
    return img;
}

class ExportWriterTest : public DocumentFixture {};

TEST_F(ExportWriterTest, FlatteningPutsTheRenderOverWhite) {
    const auto render = TransparentRender();
    const auto flat = TgFlattenOntoWhite(*render);
    EXPECT_EQ(sx::ImageGetPixel(flat.get(), 0, 0), sx::Rgba(255, 255, 255, 255));
    const sx::RgbaBytes half = sx::ImageGetPixel(flat.get(), 1, 0);
    EXPECT_EQ(half.alpha, 255);
    EXPECT_EQ(half.red, 255);
    EXPECT_NEAR(half.green, 127, 1);
    EXPECT_EQ(sx::ImageGetPixel(flat.get(), 2, 0), sx::Rgba(255, 0, 0, 255));
    EXPECT_EQ(sx::ImageGetPixel(flat.get(), 3, 0), sx::Rgba(255, 90, 90, 90));
}

TEST_F(ExportWriterTest, JpegIsFlattenedWhilePngAndTiffKeepAlpha) {
    const auto render = TransparentRender();
    for (const char* name : {"out.jpg", "out.Jpg", "out.png", "out.tif", "out.TIFF"}) {
        SCOPED_TRACE(name);
        const std::string path = photos + "/" + name;
        std::string reason;
        ASSERT_TRUE(TgWriteExportFile(*render, path, &reason)) << reason;
        sx::DecodeInfo info;
        std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageFile(path, &info));
        ASSERT_EQ(back->width, 4) << info.reason;
        const sx::RgbaBytes first = sx::ImageGetPixel(back.get(), 0, 0);
        if (TgExportFormatIndexForPath(path) == 0) {
            EXPECT_EQ(info.format, "JPEG");
            EXPECT_EQ(first.alpha, 255);
            EXPECT_GE(first.red, 250);
            EXPECT_GE(first.green, 250);
            EXPECT_GE(first.blue, 250);
        } else {
            EXPECT_EQ(first.alpha, 0);
            EXPECT_EQ(sx::ImageGetPixel(back.get(), 1, 0).alpha, 128);
            EXPECT_EQ(sx::ImageGetPixel(back.get(), 3, 0), sx::Rgba(255, 90, 90, 90));
        }
    }
}

TEST_F(ExportWriterTest, RefusesUnknownExtensionsAndUnwritableFolders) {
    const auto render = TransparentRender();
    for (const std::string& path :
         {photos + "/out.psd", photos + "/out.jpeg", photos + "/no/such/folder/out.png"}) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_FALSE(TgWriteExportFile(*render, path, &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(sx::FileExists(path));
    }
}

class ExportRoadTest : public DocumentFixture {
  protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        saves = root + "/saves";
        ASSERT_EQ(::mkdir(saves.c_str(), 0755), 0);
        photo = writePhoto("a.png", 40, 30);
        loadAndShow(photo);
    }
    std::string saves, photo;
};

TEST_F(ExportRoadTest, RendersThenSavesWhereTheUserSays) {
    tintaglow->clearFirstColumn = true;
    host->savePanelAnswer = saves + "/out.jpg";

    app->exporter().savePhotoButton();
    EXPECT_TRUE(host->hudShown);
    EXPECT_EQ(host->mainButtonsEnabled, false);
    ASSERT_NE(doc().hiResForSave, nullptr);
    EXPECT_TRUE(host->savePanelRequests.empty()) << "the panel comes in a later turn";

    platform->runPending();
    ASSERT_EQ(host->savePanelRequests.size(), 1u);
    EXPECT_EQ(host->savePanelRequests[0].startFolder, photos);
    EXPECT_EQ(host->savePanelRequests[0].suggestedName, "a.png");
    EXPECT_EQ(host->savePanelRequests[0].formatIndex, 2);
    EXPECT_FALSE(host->hudShown);
    EXPECT_EQ(host->mainButtonsEnabled, true);
    EXPECT_EQ(doc().hiResForSave, nullptr);
    EXPECT_FALSE(app->exporter().exportInProgress());
    EXPECT_TRUE(host->errors.empty());

    std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageFile(saves + "/out.jpg"));
    ASSERT_EQ(back->width, 40);
    const sx::RgbaBytes corner = sx::ImageGetPixel(back.get(), 0, 15);
    EXPECT_GE(corner.green, 250) << "transparent pixels become white";
    EXPECT_EQ(platform->stringForKey("LastDirectoryForSave"), saves);

    // The next export starts in that folder, whatever the photograph's folder.
    host->savePanelAnswer.reset();
    app->exporter().savePhotoButton();
    platform->runPending();
    ASSERT_EQ(host->savePanelRequests.size(), 2u);
    EXPECT_EQ(host->savePanelRequests[1].startFolder, saves);
}

TEST_F(ExportRoadTest, CancelWritesNothing) {
    app->exporter().savePhotoButton();
    platform->runUntilIdle();
    EXPECT_EQ(host->savePanelRequests.size(), 1u);
    EXPECT_FALSE(platform->stringForKey("LastDirectoryForSave").has_value());
    EXPECT_EQ(sx::ListDirectory(saves).size(), 0u);
    EXPECT_EQ(host->mainButtonsEnabled, true);
    EXPECT_EQ(doc().hiResForSave, nullptr);
    EXPECT_TRUE(host->errors.empty());
}

TEST_F(ExportRoadTest, FailedWriteIsToldToTheUser) {
    host->savePanelAnswer = saves + "/missing/out.png";
    app->exporter().savePhotoButton();
    platform->runUntilIdle();
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_NE(host->errors[0].second.find("out.png"), std::string::npos);
    EXPECT_EQ(host->mainButtonsEnabled, true);
    EXPECT_FALSE(host->hudShown);
}

TEST_F(ExportRoadTest, ReplacingTheOpenedPhotographNeedsAYes) {
    const std::optional<std::string> before = sx::ReadFile(photo);
    host->savePanelAnswer = photos + "/./a.png"; // the same file by another spelling

    app->exporter().savePhotoButton();
    platform->runUntilIdle();
    EXPECT_EQ(host->questions.size(), 1u);
    EXPECT_EQ(sx::ReadFile(photo), before);
    EXPECT_TRUE(host->errors.empty());

    host->answerYes = true;
    app->exporter().savePhotoButton();
    platform->runUntilIdle();
    EXPECT_EQ(host->questions.size(), 2u);
    EXPECT_NE(sx::ReadFile(photo), before);
}

TEST_F(ExportRoadTest, WorkWaitsWhileTheRenderIsOffTheMainThread) {
    ASSERT_TRUE(app->exporter().beginSavePhoto());
    EXPECT_FALSE(app->exporter().beginSavePhoto());
    const int renders = int(tintaglow->callsNamed("Render").size());

    // What may arrive while the worker renders: a drop, a deferred re-render,
    // a preset click.
    std::string reason;
    EXPECT_FALSE(app->intake().loadImage(writePhoto("b.png", 10, 10), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(doc().imagePath, photo);
    tintaglow->handleOK();
    platform->advanceClock(0.2);
    platform->runPending();
    app->panes().presetSelected("Warm", 1);
    EXPECT_TRUE(antique->callsNamed("loadEffectPreset").empty());
    EXPECT_EQ(int(tintaglow->callsNamed("Render").size()), renders);

    app->exporter().adoptHiResForSave(app->renderer().RenderHiResEffect());
    platform->runUntilIdle();
    EXPECT_FALSE(app->exporter().exportInProgress());
    EXPECT_EQ(int(tintaglow->callsNamed("Render").size()), renders + 2)
        << "the full render, then the preview";
}

TEST(ExportWithoutPhotograph, SaysThereIsNothingToSave) {
    HeadlessPlatform platform("/nonexistent/settings");
    HeadlessApplicationHost host;
    ApplicationController::EffectList effects;
    effects.push_back(std::make_unique<RecordingEffect>("Tintaglow", platform));
    ApplicationController app(host, platform, std::move(effects));

    app.exporter().savePhotoButton();
    platform.runUntilIdle();
    EXPECT_TRUE(host.savePanelRequests.empty());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.mainButtonsEnabled, true);
    EXPECT_FALSE(host.hudShown);
}

} // namespace
