// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the format menu, flattening and writing, and the whole save road.
#include "DocumentTestSupport.h"

#include "ExportFormats.h"
#include "ExportWriter.h"
#include "PhotoExport.h"
#include "SxFiles.h"
#include "SxImageDecode.h"

namespace {

// Turns a path into a name that gtest accepts, since parameter names may hold only ASCII letters,
// digits and underscores: "/p/a.jpg" becomes "_p_a_jpg". Letter case is kept, so "/p/a.jpg" and
// "/p/a.JPG" stay two different names. Paths that differ only in punctuation would collide, and
// gtest refuses duplicate names. The cast is needed because isalnum is undefined for negative char
// values.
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

// The cases fix the menu order: 0 for JPEG, 1 for TIFF and 2 for PNG. Case does not matter, and a
// path with another extension, such as .psd, or with none falls back to 2.
TEST_P(ExportFormatTest, PreselectsTheMenuFromTheExtension) {
    EXPECT_EQ(TgExportFormatIndexForPath(GetParam().path), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExportFormatTest,
                         ::testing::Values(FormatCase{"/p/a.jpg", 0}, FormatCase{"/p/a.JPG", 0},
                                           FormatCase{"/p/a.TIF", 1}, FormatCase{"/p/a.tiff", 1},
                                           FormatCase{"/p/a.psd", 2}, FormatCase{"/p/a.png", 2},
                                           FormatCase{"/p/a.jpeg", 0}, FormatCase{"/p/a.JPEG", 0},
                                           FormatCase{"/p/a", 2}),
                         [](const auto& info) { return SafeName(info.param.path); });

// The index is the menu entry picked, the path is the name as it stood before, and the name is
// what the panel's field should then hold.
struct RenameCase {
    const char* path;
    int index;
    const char* name;
};
class ImageTypeChangedTest : public DocumentFixture, public ::testing::WithParamInterface<RenameCase> {};

// The result is the bare file name with the folder dropped, so it fits a name field and not a
// write call. The new extension comes in capitals, and a name without one gains it: "/out/a" with
// index 2 gives "a.PNG". Index 7 lies outside the menu and still gives a usable name, ending in
// .TIFF where index 1 gives .TIF.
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
        // The index has to be part of the test name because "/out/a.jpg" occurs with three
        // indexes. With index 2 it becomes "a_jpg_to_2".
        return SafeName(sx::PathLastComponent(info.param.path)) + "_to_" + std::to_string(info.param.index);
    });

// A 4 x 1 render: transparent, half-transparent red, opaque blue, opaque grey.
std::unique_ptr<sx::ImageRgbaBytes> TransparentRender() {
    auto img = std::make_unique<sx::ImageRgbaBytes>(4, 1);
    // Alpha is the first argument. The fully transparent pixel still carries the colour 10, 20,
    // 30, so a flattening that merely set alpha to 255 would show up as a dark pixel instead of
    // white.
    sx::ImageSetPixel(img.get(), sx::Rgba(0, 10, 20, 30), 0, 0);
    sx::ImageSetPixel(img.get(), sx::Rgba(128, 255, 0, 0), 1, 0);
    sx::ImageSetPixel(img.get(), sx::Rgba(255, 0, 0, 255), 2, 0);
    sx::ImageSetPixel(img.get(), sx::Rgba(255, 90, 90, 90), 3, 0);
    return img;
}

class ExportWriterTest : public DocumentFixture {};

// Each channel becomes c * a / 255 + 255 * (255 - a) / 255. For the half-transparent red, with
// alpha 128, red stays at 255 and green becomes 0 + 127. The tolerance of 1 leaves room for
// rounding. Opaque pixels must come through exactly.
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

// Writes the same render under several names and decodes each file again, so the check covers what
// a reader of the file gets. The extension alone picks the format, whatever its case.
TEST_F(ExportWriterTest, JpegIsFlattenedWhilePngAndTiffKeepAlpha) {
    const auto render = TransparentRender();
    for (const char* name : {"out.jpg", "out.Jpg", "out.jpeg", "out.JPEG", "out.png", "out.tif", "out.TIFF"}) {
        SCOPED_TRACE(name);
        const std::string path = photos + "/" + name;
        std::string reason;
        ASSERT_TRUE(TgWriteExportFile(*render, path, &reason)) << reason;
        sx::DecodeInfo info;
        std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageFile(path, &info));
        ASSERT_EQ(back->width, 4) << info.reason;
        const sx::RgbaBytes first = sx::ImageGetPixel(back.get(), 0, 0);
        // The menu's own function picks the branch, which also ties it to the writer: a name that
        // it calls JPEG must produce a JPEG file.
        if (TgExportFormatIndexForPath(path) == 0) {
            EXPECT_EQ(info.format, "JPEG");
            EXPECT_EQ(first.alpha, 255);
            // JPEG is lossy, so white may come back slightly off, and the test asks for at least
            // 250 instead of exactly 255.
            EXPECT_GE(first.red, 250);
            EXPECT_GE(first.green, 250);
            EXPECT_GE(first.blue, 250);
        } else {
            // PNG and TIFF are checked for exact values, including the middle alpha of 128. The
            // colour beneath the fully transparent pixel is left unchecked.
            EXPECT_EQ(first.alpha, 0);
            EXPECT_EQ(sx::ImageGetPixel(back.get(), 1, 0).alpha, 128);
            EXPECT_EQ(sx::ImageGetPixel(back.get(), 3, 0), sx::Rgba(255, 90, 90, 90));
        }
    }
}

// For a pipe: the bytes of the file each extension writes, with the same
// JPEG encoding given to both.
TEST_F(ExportWriterTest, EncodingGivesTheBytesOfTheFile) {
    const auto render = TransparentRender();
    const TgJpegEncoding lower{0.8f, sx::JpegChroma::Full};
    for (const char* name : {"e.jpg", "e.JPEG", "e.png", "e.tif", "e.tiff"}) {
        SCOPED_TRACE(name);
        const std::string path = photos + "/" + name;
        std::string reason, bytes;
        ASSERT_TRUE(TgWriteExportFile(*render, path, &reason, {}, lower)) << reason;
        // Takes the extension where the file writer takes a whole path. The comparison below
        // requires the two routes to agree byte for byte, so a change to the encoding of one must
        // reach the other.
        ASSERT_TRUE(TgEncodeExport(*render, sx::PathExtension(path), &bytes, &reason, lower)) << reason;
        // A file that cannot be read counts as empty here, which lets the comparison report the
        // trouble instead of reading an empty optional.
        EXPECT_EQ(bytes, sx::ReadFile(path).value_or(""));
    }
    std::string reason, bytes;
    // An extension without an encoder gives false and a reason that names the extension.
    EXPECT_FALSE(TgEncodeExport(*render, "bmp", &bytes, &reason));
    EXPECT_NE(reason.find("bmp"), std::string::npos) << reason;
}

// Two kinds of failure share one contract: false, a reason that is not empty, and no file at the
// path. The .psd name matters because the menu function maps it to the PNG entry, yet the writer
// does not quietly write a PNG under that name.
TEST_F(ExportWriterTest, RefusesUnknownExtensionsAndUnwritableFolders) {
    const auto render = TransparentRender();
    for (const std::string& path :
         {photos + "/out.psd", photos + "/out.bmp", photos + "/no/such/folder/out.png"}) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_FALSE(TgWriteExportFile(*render, path, &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(sx::FileExists(path));
    }
}

// The reason is the technical text handed in, and the other field is a phrase that the user's
// message must contain.
struct PlainWriteCase {
    const char* reason;
    const char* said;
};

class PlainWriteProblem : public ::testing::TestWithParam<PlainWriteCase> {};

// The second check keeps the technical text from being passed on word for word, even as an
// addition to the plain sentence.
TEST_P(PlainWriteProblem, SaysWhatHappenedAndWhatToDo) {
    const std::string plain = TgPlainWriteProblem(GetParam().reason);
    EXPECT_NE(plain.find(GetParam().said), std::string::npos) << plain;
    EXPECT_EQ(plain.find(GetParam().reason), std::string::npos) << plain;
}

// The permission text has a path in front of it, so it must be recognised inside a longer message.
// A refused permission and a read-only file system lead to the same advice. The tests are named by
// index because the reasons hold spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Reasons, PlainWriteProblem,
    ::testing::Values(PlainWriteCase{"No space left on device", "The disk is full. Free some space"},
                      PlainWriteCase{"cannot write in /x: Permission denied", "Choose another folder"},
                      PlainWriteCase{"Read-only file system", "Choose another folder"},
                      PlainWriteCase{"a JPEG holds 1 to 65500 pixels in each direction", "as PNG or TIFF"},
                      PlainWriteCase{"PNG encoder failed: out of memory", "Close other programs"},
                      PlainWriteCase{"cannot write TIFF: Write error at scanline 197", "Try another folder"}),
    [](const auto& info) { return "Reason" + std::to_string(info.index); });

// Starts each test with a photograph of 40 x 30 loaded and shown. The folder for saving is
// separate from the photograph's own, so the tests can tell which of the two a panel starts in.
class ExportRoadTest : public DocumentFixture {
  protected:
    // The base has to be set up first, because the root folder and the helpers that write and load
    // the photograph depend on it.
    void SetUp() override {
        DocumentFixture::SetUp();
        saves = root + "/saves";
        ASSERT_EQ(::mkdir(saves.c_str(), 0755), 0);
        photo = writePhoto("a.png", 40, 30);
        loadAndShow(photo);
    }
    std::string saves, photo;
};

// One press runs the whole road here: when the call returns, the file is written, the display is
// hidden and the buttons work again. With no save folder remembered, the panel starts beside the
// photograph and offers its name and format.
TEST_F(ExportRoadTest, AsksForTheNameThenRendersAndSaves) {
    // Makes the left edge of the render transparent, which gives the pixel check at x = 0
    // something to flatten.
    tintaglow->clearFirstColumn = true;
    // The panel takes these answers in order. Once none is left, it behaves as if the user had
    // cancelled, which is how the second press further down ends.
    host->savePanelAnswers = {saves + "/out.jpg"};

    app->exporter().savePhotoButton();
    ASSERT_EQ(host->savePanelRequests.size(), 1u);
    EXPECT_EQ(host->savePanelRequests[0].startFolder, photos);
    EXPECT_EQ(host->savePanelRequests[0].suggestedName, "a.png");
    EXPECT_EQ(host->savePanelRequests[0].formatIndex, 2);
    EXPECT_FALSE(host->hudShown);
    EXPECT_EQ(host->mainButtonsEnabled, true);
    EXPECT_FALSE(app->exporter().exportInProgress());
    EXPECT_TRUE(host->errors.empty());

    std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageFile(saves + "/out.jpg"));
    // The file has the photograph's own width of 40 pixels, not the size of the preview.
    ASSERT_EQ(back->width, 40);
    const sx::RgbaBytes corner = sx::ImageGetPixel(back.get(), 0, 15);
    EXPECT_GE(corner.green, 250) << "transparent pixels become white";
    EXPECT_EQ(platform->stringForKey("LastDirectoryForSave"), saves);

    // The next export starts in that folder, whatever the photograph's folder.
    app->exporter().savePhotoButton();
    ASSERT_EQ(host->savePanelRequests.size(), 2u);
    EXPECT_EQ(host->savePanelRequests[1].startFolder, saves);
}

TEST_F(ExportRoadTest, CancelWritesNothing) {
    // Loading the photograph has already rendered a preview, so the test compares with this count
    // and not with zero.
    const size_t renders = tintaglow->callsNamed("Render").size();
    app->exporter().savePhotoButton();
    // Runs any work that was put off, so that a late render or write would be caught by the checks
    // that follow.
    platform->runUntilIdle();
    EXPECT_EQ(host->savePanelRequests.size(), 1u);
    EXPECT_EQ(tintaglow->callsNamed("Render").size(), renders) << "nothing is rendered for a cancelled dialog";
    EXPECT_FALSE(platform->stringForKey("LastDirectoryForSave").has_value());
    EXPECT_EQ(sx::ListDirectory(saves).size(), 0u);
    EXPECT_FALSE(app->exporter().exportInProgress());
    EXPECT_TRUE(host->errors.empty());
}

// A bad extension is caught before the costly render. The panel then opens again with the refused
// folder and name, so the user can correct the name instead of typing it anew. The second panel
// has no answer waiting, which ends the loop.
TEST_F(ExportRoadTest, ANameThatCannotBeWrittenIsRefusedBeforeRenderingAndThePanelComesBack) {
    const size_t renders = tintaglow->callsNamed("Render").size();
    host->savePanelAnswers = {saves + "/out.bmp"};
    app->exporter().savePhotoButton();
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_NE(host->errors[0].second.find(".jpg, .png or .tif"), std::string::npos) << host->errors[0].second;
    ASSERT_EQ(host->savePanelRequests.size(), 2u) << "the panel comes back";
    EXPECT_EQ(host->savePanelRequests[1].startFolder, saves);
    EXPECT_EQ(host->savePanelRequests[1].suggestedName, "out.bmp");
    EXPECT_EQ(tintaglow->callsNamed("Render").size(), renders);

    // .jpeg in any case is JPEG.
    host->savePanelAnswers = {saves + "/out.JPEG"};
    app->exporter().savePhotoButton();
    sx::DecodeInfo info;
    std::unique_ptr<sx::ImageRgbaBytes> back(sx::DecodeImageFile(saves + "/out.JPEG", &info));
    EXPECT_EQ(info.format, "JPEG") << info.reason;
    // Still the one error from the .bmp name; the second save added none.
    EXPECT_EQ(host->errors.size(), 1u);
}

// The extension is fine, so this failure comes from the missing folder. The user must read the
// file's name and some advice, and the buttons and display must return to normal just as after a
// success.
TEST_F(ExportRoadTest, AFailedWriteIsToldInPlainWords) {
    host->savePanelAnswers = {saves + "/missing/out.png"};
    app->exporter().savePhotoButton();
    ASSERT_EQ(host->errors.size(), 1u);
    const std::string& said = host->errors[0].second;
    EXPECT_NE(said.find("out.png"), std::string::npos) << said;
    EXPECT_NE(said.find("Choose another folder"), std::string::npos) << said;
    EXPECT_EQ(said.find("No such file"), std::string::npos) << "the library's words stay in the log: " << said;
    EXPECT_EQ(host->mainButtonsEnabled, true);
    EXPECT_FALSE(host->hudShown);
}

TEST_F(ExportRoadTest, ReplacingTheOpenedPhotographNeedsAYesAndANoGoesBackToThePanel) {
    const std::optional<std::string> before = sx::ReadFile(photo);
    // With the host's answer still at No, the first name leads to the question and back to the
    // panel, and the second is saved without one. All this happens within a single press.
    // Comparing the two paths as plain text would miss that the first is the opened file.
    host->savePanelAnswers = {photos + "/./a.png", saves + "/other.png"}; // the same file by another spelling

    app->exporter().savePhotoButton();
    EXPECT_EQ(host->questions.size(), 1u);
    EXPECT_EQ(sx::ReadFile(photo), before);
    ASSERT_EQ(host->savePanelRequests.size(), 2u) << "No brings the panel back";
    EXPECT_EQ(host->savePanelRequests[1].suggestedName, "a.png");
    EXPECT_TRUE(sx::FileExists(saves + "/other.png")) << "the second name is saved";
    EXPECT_TRUE(host->errors.empty());

    host->answerYes = true;
    host->savePanelAnswers = {photo};
    app->exporter().savePhotoButton();
    // The count runs on from the first press, so this is one new question.
    EXPECT_EQ(host->questions.size(), 2u);
    EXPECT_NE(sx::ReadFile(photo), before);
}

TEST_F(ExportRoadTest, ProgressGoesThroughEveryStepAndCanStopTheWriteLeavingNothing) {
    const std::string path = saves + "/out.png";
    std::vector<TgExportPhase> phases;
    TgExportOutcome outcome = app->exporter().renderAndWrite(path, [&](TgExportPhase phase, double) {
        // A step may report its progress many times. Repeats in a row are folded, which leaves the
        // order of the steps without depending on how often each one reports.
        if (phases.empty() || phases.back() != phase)
            phases.push_back(phase);
        return true;
    });
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(phases, (std::vector<TgExportPhase>{TgExportPhase::Rendering, TgExportPhase::Encoding,
                                                  TgExportPhase::Writing}));
    const std::optional<std::string> first = sx::ReadFile(path);

    // Stopped at each step in turn: the file written before stays as it was,
    // and no temporary file is left beside it.
    for (TgExportPhase stopAt : {TgExportPhase::Rendering, TgExportPhase::Encoding, TgExportPhase::Writing}) {
        tintaglow->clearFirstColumn = !tintaglow->clearFirstColumn; // would write other bytes
        // Returning false asks for a stop. Stopping at Writing, for example, lets Rendering and
        // Encoding finish first. A stop is not an error, so the outcome is cancelled with an empty
        // message.
        outcome = app->exporter().renderAndWrite(path, [&](TgExportPhase phase, double) { return phase != stopAt; });
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.written);
        EXPECT_TRUE(outcome.message.empty());
        EXPECT_EQ(sx::ReadFile(path), first);
        EXPECT_EQ(sx::ListDirectory(saves).size(), 1u);
    }
}

// The test carries out the parts of a save itself, first beginSavePhoto, then renderAndWrite, then
// finishExport, so that it can slip other work in between. From the first call to the last the
// export counts as in progress, and a second begin is refused.
TEST_F(ExportRoadTest, WorkWaitsWhileTheExportIsOffTheMainThread) {
    ASSERT_TRUE(app->exporter().beginSavePhoto());
    EXPECT_FALSE(app->exporter().beginSavePhoto());
    EXPECT_TRUE(host->hudShown);
    EXPECT_EQ(host->mainButtonsEnabled, false);
    const int renders = int(tintaglow->callsNamed("Render").size());

    // What may arrive while the worker renders: a drop, a deferred re-render,
    // a preset click.
    std::string reason;
    EXPECT_FALSE(app->intake().loadImage(writePhoto("b.png", 10, 10), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(doc().imagePath, photo);
    tintaglow->handleOK();
    // Moves the clock on so that the re-render comes due. An unchanged render count then shows
    // that it was held back, not that it was still waiting for its time.
    platform->advanceClock(0.2);
    platform->runPending();
    app->panes().presetSelected("Warm", 1);
    // The preset click is dropped before it reaches the effect, so the settings cannot change
    // under the running export.
    EXPECT_TRUE(antique->callsNamed("loadEffectPreset").empty());
    EXPECT_EQ(int(tintaglow->callsNamed("Render").size()), renders);

    const std::string path = saves + "/out.tif";
    // The inner call is an argument, so the file is written before finishExport runs and lifts the
    // hold. The idle run after it lets the waiting preview render go ahead.
    app->exporter().finishExport(path, app->exporter().renderAndWrite(path));
    platform->runUntilIdle();
    EXPECT_FALSE(app->exporter().exportInProgress());
    EXPECT_FALSE(host->hudShown);
    EXPECT_EQ(host->mainButtonsEnabled, true);
    EXPECT_EQ(int(tintaglow->callsNamed("Render").size()), renders + 2)
        << "the full render, then the preview";
}

// Without a photograph the road ends before any panel opens, and the user is pointed to the button
// that loads one. The host and the platform are declared before the controller because it is given
// both by reference and must be destroyed first.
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
    EXPECT_NE(host.errors[0].second.find("Get Photo"), std::string::npos) << "says what to do";
    // An optional without a value means that the buttons were never switched, neither off nor on
    // again.
    EXPECT_FALSE(host.mainButtonsEnabled.has_value()) << "no export began";
    EXPECT_FALSE(host.hudShown);
}

} // namespace
