// SPDX-License-Identifier: GPL-3.0-or-later
// Saving, listing, loading and deleting presets, their thumbnails, and the
// names and folder entries storage refuses to touch.
#include "PresetNames.h"
#include "PresetThumbnail.h"
#include "StorageTestSupport.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"
#include "Tintaglow.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes are in the order alpha, red, green, blue, so the leading 255 makes both colours
// opaque.
const sx::RgbaBytes kOpaqueBlack{255, 0, 0, 0};
const sx::RgbaBytes kGrey{255, 200, 200, 200};

// Gives each test a Tintaglow that is connected to the delegate and has its own preset folder. No
// preview is shown until a test calls showPreview, so a save before that writes the record without
// a thumbnail.
class PresetFiles : public StorageFixture {
  protected:
    void SetUp() override {
        StorageFixture::SetUp();
        effect = std::make_unique<Tintaglow>();
        effect->setDelegate(delegate.get());
        effect->duplicatePresets(); // makes the folders
        folder = effect->getBaseFolder();
        ASSERT_EQ(folder, presetFolder("Tintaglow"));
        ASSERT_TRUE(sx::IsDirectory(folder));
    }

    // The fixture owns the image and the delegate only borrows it. A second call frees the earlier
    // image, so the delegate's pointer has to be replaced in the same step.
    void showPreview(int width, int height, sx::RgbaBytes colour) {
        preview = std::make_unique<sx::ImageRgbaBytes>(width, height);
        sx::ImageFill(preview.get(), colour);
        delegate->preview = preview.get();
    }

    // Sorted so that comparisons do not depend on the order in which the folder is listed.
    std::vector<std::string> sortedPresets() {
        std::vector<std::string> names = effect->listEffectPresets();
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<sx::ImageRgbaBytes> decode(const std::string& path) {
        return std::unique_ptr<sx::ImageRgbaBytes>(sx::DecodeImageFile(path));
    }

    std::unique_ptr<Tintaglow> effect;
    std::unique_ptr<sx::ImageRgbaBytes> preview;
    std::string folder;
};

// Largest difference of the colour channels (JPEG leaves alpha opaque).
int ColourDistance(sx::RgbaBytes a, sx::RgbaBytes b) {
    // The subtraction is done in int, so 0 - 255 gives -255 and a distance of 255 instead of
    // wrapping round.
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// The scale is 200 / 800 = 0.25, so 600 rows become 150, and (200 - 150) / 2 leaves a band of 25
// rows above the picture.
TEST_F(PresetFiles, An800x600PreviewFillsTheThumbnailBetweenBlackBands) {
    showPreview(800, 600, kGrey);
    std::string reason;
    ASSERT_TRUE(effect->saveEffectPreset("Wide", &reason));
    EXPECT_EQ(reason, "");
    const std::string path = effect->loadThumbImage("Wide");
    ASSERT_EQ(path, folder + "/Wide.jpg");
    const auto thumb = decode(path);
    ASSERT_EQ(thumb->width, 200);
    ASSERT_EQ(thumb->height, 200);
    // The picture covers rows 25 to 175 (bottom inclusive); JPEG blurs the
    // edges by a row or so and leaves small errors elsewhere.
    for (int y = 0; y < 200; ++y) {
        const bool edge = y == 24 || y == 25 || y == 175 || y == 176;
        if (edge)
            continue;
        // The tolerance of 12 allows for JPEG's errors, yet grey at 200 and black at 0 remain far
        // apart, so a row of the wrong kind still fails.
        const sx::RgbaBytes expected = (y >= 25 && y <= 175) ? kGrey : kOpaqueBlack;
        for (int x = 0; x < 200; ++x)
            ASSERT_LE(ColourDistance(sx::ImageGetPixel(thumb.get(), x, y), expected), 12) << x << "," << y;
    }
    EXPECT_EQ(sx::ImageGetPixel(preview.get(), 0, 0), kGrey); // the application's buffer is only read
}

// The thumbnail before encoding: exact, for previews of several shapes.
struct FitCase {
    const char* label;
    int width, height;
    int left, top, right, bottom; // the picture's pixels, inclusive
};

// GoogleTest picks this up to print the parameter by its label instead of dumping its bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.label;
}

class ThumbnailFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ThumbnailFit, PictureIsCentredOnOpaqueBlack) {
    const FitCase& c = GetParam();
    sx::ImageRgbaBytes picture(c.width, c.height);
    // Transparency is needed to show that the picture is blended onto the black ground and not
    // just copied with its alpha.
    sx::ImageFill(&picture, sx::RgbaBytes{128, 200, 100, 50}); // half transparent
    const auto thumb = TgMakePresetThumbnail(&picture);
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->width, 200);
    ASSERT_EQ(thumb->height, 200);
    // Half transparent over black: opaque, the colour halved.
    const sx::RgbaBytes inside =
        sx::ImageGetPixel(thumb.get(), (c.left + c.right) / 2, (c.top + c.bottom) / 2);
    EXPECT_EQ(inside.alpha, 255);
    // 200 * 128 / 255 is about 100.4 and 100 * 128 / 255 about 50.2; the margin of 1 leaves the
    // rounding open.
    EXPECT_NEAR(inside.red, 100, 1);
    EXPECT_NEAR(inside.green, 50, 1);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // No JPEG step comes between, so the comparison is exact: each pixel of the picture
            // equals the one at its centre, the edge rows included, and all the rest is pure
            // black.
            const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
            ASSERT_EQ(sx::ImageGetPixel(thumb.get(), x, y), in ? inside : kOpaqueBlack) << x << "," << y;
        }
}

// The longer side is fitted to 200 and the other centred. 600x800 scales by 0.25 to 150 columns
// starting at 25; 100x50 scales by 2 to 100 rows starting at 50. 800x1 and 800x3 would be only
// 0.25 and 0.75 of a row high, yet both must still show on rows 100 and 101.
INSTANTIATE_TEST_SUITE_P(Shapes, ThumbnailFit,
                         ::testing::Values(FitCase{"Landscape800x600", 800, 600, 0, 25, 199, 175},
                                           FitCase{"Portrait600x800", 600, 800, 25, 0, 175, 199},
                                           FitCase{"Square", 400, 400, 0, 0, 199, 199},
                                           // Small previews are enlarged to fill the square's width.
                                           FitCase{"SmallWide", 100, 50, 0, 50, 199, 150},
                                           // Thinner than the square's 1:200: one row (column)
                                           // high, drawn over the fit's two edge lines as above.
                                           FitCase{"Thin800x1", 800, 1, 0, 100, 199, 101},
                                           FitCase{"Thin800x3", 800, 3, 0, 100, 199, 101},
                                           FitCase{"Thin1x800", 1, 800, 100, 0, 101, 199}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(PresetThumbnail, NoPreviewMakesNoThumbnail) {
    // A default-made image has no pixels, so there is no size to work out a scale from; it is
    // treated like a null preview.
    sx::ImageRgbaBytes empty;
    EXPECT_EQ(TgMakePresetThumbnail(nullptr), nullptr);
    EXPECT_EQ(TgMakePresetThumbnail(&empty), nullptr);
}

TEST_F(PresetFiles, ADottedNameIsStoredWithBothExtensionsAndListedWhole) {
    showPreview(80, 60, kGrey);
    effect->settings.strength = 0.25f;
    ASSERT_TRUE(effect->saveEffectPreset("a.b"));
    // The extension is added to the whole name. If it replaced what follows the last dot, "a.b"
    // would end up in a.pre and collide with a preset named "a".
    EXPECT_EQ(TgReadText(folder + "/a.b.pre"), effect->getEffectPresetForSave());
    EXPECT_TRUE(sx::FileExists(folder + "/a.b.jpg"));
    // Only the final ".pre" is taken off, which gives back exactly the name that was saved.
    EXPECT_EQ(effect->listEffectPresets(), std::vector<std::string>{"a.b"});
}

TEST_F(PresetFiles, SavingOverANameReplacesBothFiles) {
    showPreview(80, 60, kGrey);
    ASSERT_TRUE(effect->saveEffectPreset("Mine"));
    effect->settings.strength = 0.75f;
    showPreview(80, 60, sx::RgbaBytes{255, 0, 0, 255}); // blue
    ASSERT_TRUE(effect->saveEffectPreset("Mine"));
    // Strength is the first line of the record, so these five characters are enough to tell the
    // new record from the old one.
    EXPECT_EQ(TgReadText(folder + "/Mine.pre").substr(0, 5), "0.75\n");
    const auto thumb = decode(folder + "/Mine.jpg");
    // An 80x60 preview covers rows 25 to 175 of the thumbnail, so the centre pixel lies in the
    // picture and not in a black band.
    EXPECT_LE(ColourDistance(sx::ImageGetPixel(thumb.get(), 100, 100), sx::RgbaBytes{255, 0, 0, 255}), 12);
    EXPECT_EQ(sx::ListDirectory(folder).size(), 2u); // no temporary left behind
}

TEST_F(PresetFiles, WithoutAPreviewTheRecordIsSavedAndAnOldThumbnailGoes) {
    showPreview(80, 60, kGrey);
    ASSERT_TRUE(effect->saveEffectPreset("Mine"));
    delegate->preview = nullptr; // nothing rendered yet
    effect->settings.strength = 0.75f;
    // Filled beforehand to show that a successful call empties the reason instead of leaving old
    // text in it.
    std::string reason = "stale";
    ASSERT_TRUE(effect->saveEffectPreset("Mine", &reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(TgReadText(folder + "/Mine.pre"), effect->getEffectPresetForSave());
    // The old picture shows the settings that were just replaced, so keeping it would pair the new
    // record with the wrong look.
    EXPECT_FALSE(sx::FileExists(folder + "/Mine.jpg"));
    EXPECT_EQ(effect->loadThumbImage("Mine"), "");
    EXPECT_EQ(effect->listEffectPresets(), std::vector<std::string>{"Mine"});

    // Having no delegate must work like having no preview: the save goes through without asking
    // anyone for an image.
    effect->setDelegate(nullptr); // no application at all: the record alone
    ASSERT_TRUE(effect->saveEffectPreset("Alone"));
    EXPECT_TRUE(sx::FileExists(folder + "/Alone.pre"));
    EXPECT_FALSE(sx::FileExists(folder + "/Alone.jpg"));
}

TEST_F(PresetFiles, AFailedWriteKeepsWhatWasThereAndSaysWhy) {
    ASSERT_TRUE(effect->saveEffectPreset("Mine"));
    const std::string before = TgReadText(folder + "/Mine.pre");
    effect->settings.strength = 0.75f;
    std::string reason;
    if (::geteuid() != 0) { // permissions do not stop root
        // A folder without write permission lets no file be created or renamed in it, while the
        // old record can still be read for the comparison. Write permission is given back before
        // the checks, since the mkdir below needs it.
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        EXPECT_FALSE(effect->saveEffectPreset("Mine", &reason));
        ::chmod(folder.c_str(), 0755);
        EXPECT_NE(reason, "");
        EXPECT_EQ(TgReadText(folder + "/Mine.pre"), before);
    }
    // A folder in the record's place is not replaced.
    ASSERT_EQ(::mkdir((folder + "/Taken.pre").c_str(), 0755), 0);
    reason.clear();
    EXPECT_FALSE(effect->saveEffectPreset("Taken", &reason));
    EXPECT_NE(reason, "");
    EXPECT_TRUE(sx::IsDirectory(folder + "/Taken.pre"));
    EXPECT_FALSE(sx::FileExists(folder + "/Taken.jpg"));
}

TEST_F(PresetFiles, LoadingAppliesTheRecordThenMakesTheEffectCurrentAndReRendersLater) {
    effect->settings.strength = 0.25f;
    effect->settings.imageFade = 0.5f;
    ASSERT_TRUE(effect->saveEffectPreset("Mine"));
    const std::string saved = effect->getEffectPresetForSave();
    // Puts the defaults back, so the saved values can only return from the file.
    effect->resetData();
    std::string reason = "stale";
    ASSERT_TRUE(effect->loadEffectPreset("Mine", &reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(effect->getEffectPresetForSave(), saved);
    // Both entries are there as soon as the load returns, but the render itself waits 0.125 s, as
    // after handleOK.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"setActiveEffect", "closeControls"}));
    platform->runUntilIdle();
    EXPECT_EQ(delegate->renderTimes, std::vector<double>{0.125});
}

// A failed load still has the effects of a load: the settings go to their defaults, the effect
// becomes current and a render is due. Only the return value and the reason tell it from a
// success. A name that is refused outright behaves differently and changes nothing.
TEST_F(PresetFiles, LoadingAMissingNameResetsTheEffectMakesItCurrentAndReRenders) {
    // Taken while the effect is still untouched, so it can serve as the expected result of the
    // reset.
    const std::string defaults = effect->getEffectPresetForSave();
    effect->settings.strength = 0.25f;
    effect->settings.borderFileName = "frame.png";
    std::string reason;
    EXPECT_FALSE(effect->loadEffectPreset("Nowhere", &reason));
    EXPECT_NE(reason.find("Nowhere"), std::string::npos) << reason;
    EXPECT_EQ(effect->getEffectPresetForSave(), defaults);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"setActiveEffect", "closeControls"}));
    platform->runUntilIdle();
    EXPECT_EQ(delegate->renderTimes, std::vector<double>{0.125});
}

// A record file larger than any record is refused before it is read, and the
// effect resets as for a record that cannot be read.
struct SizeCase {
    const char* label;
    // Size of the whole file, which has to exceed that of a real record because the test pads one
    // up to it.
    size_t bytes;
    bool loads;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.label;
}

class RecordSize : public PresetFiles, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RecordSize, ARecordOverTheLimitResetsTheEffect) {
    effect->settings.strength = 0.25f;
    std::string record = effect->getEffectPresetForSave();
    // Makes sure that the resize below adds to the record; a smaller size would cut it and test
    // something else.
    ASSERT_LT(record.size(), GetParam().bytes);
    record.resize(GetParam().bytes, ' '); // a last line of spaces, which the reader ignores
    ASSERT_TRUE(sx::WriteFileAtomically(folder + "/Big.pre", record));
    // Three values keep the outcomes apart: 0.25 is in the file, 0.5 is the default, and 0.75
    // would remain if the load did nothing.
    effect->settings.strength = 0.75f;

    std::string reason = "stale";
    EXPECT_EQ(effect->loadEffectPreset("Big", &reason), GetParam().loads);
    if (GetParam().loads) {
        EXPECT_EQ(reason, "");
        EXPECT_EQ(effect->settings.strength, 0.25f);
    } else {
        EXPECT_NE(reason.find("larger than " + std::to_string(kMaxRecordBytes) + " bytes"), std::string::npos) << reason;
        EXPECT_EQ(effect->settings.strength, 0.5f); // the default
    }
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"setActiveEffect", "closeControls"}));
}

// The limit itself is still accepted, and the first refused size is one byte more.
INSTANTIATE_TEST_SUITE_P(Sizes, RecordSize,
                         ::testing::Values(SizeCase{"AtTheLimit", kMaxRecordBytes, true},
                                           SizeCase{"OneByteOver", kMaxRecordBytes + 1, false},
                                           SizeCase{"Huge", 8 * kMaxRecordBytes, false}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.label); });

// Reads the Path= line of a trash record.
std::string TrashedFrom(const std::string& infoPath) {
    const std::string text = TgReadText(infoPath);
    // The leading line feed finds the key only at the start of a line. The search text is 6
    // characters long, so the value begins at start + 6.
    const size_t start = text.find("\nPath=");
    if (start == std::string::npos)
        return {};
    // Should the last line have no line feed, end is npos and the length becomes huge; substr then
    // stops at the end of the text.
    const size_t end = text.find('\n', start + 6);
    return text.substr(start + 6, end - start - 6);
}

TEST_F(PresetFiles, DeletingMovesBothFilesToTheTrash) {
    showPreview(80, 60, kGrey);
    ASSERT_TRUE(effect->saveEffectPreset("Old"));
    // A second preset shows that only the files of the named one are moved.
    ASSERT_TRUE(effect->saveEffectPreset("Kept"));
    const std::string record = TgReadText(folder + "/Old.pre");
    std::string reason = "stale";
    ASSERT_TRUE(effect->deleteEffectPreset("Old", &reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(effect->listEffectPresets(), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(sx::FileExists(folder + "/Old.pre"));
    EXPECT_FALSE(sx::FileExists(folder + "/Old.jpg"));
    // The file in the trash still holds the same text, and the info records checked below name the
    // path it came from, so the preset can be put back.
    EXPECT_EQ(TgReadText(trashFolder() + "/files/Old.pre"), record);
    EXPECT_TRUE(decode(trashFolder() + "/files/Old.jpg")->width == 200);
    EXPECT_EQ(TrashedFrom(trashFolder() + "/info/Old.pre.trashinfo"), folder + "/Old.pre");
    EXPECT_EQ(TrashedFrom(trashFolder() + "/info/Old.jpg.trashinfo"), folder + "/Old.jpg");

    // The copy in the trash does not count as a preset, so deleting the same name again fails and
    // gives a reason.
    EXPECT_FALSE(effect->deleteEffectPreset("Old", &reason)); // nothing left to delete
    EXPECT_NE(reason, "");
}

// No preview was shown, so there is no JPEG to move; its absence must not make the deletion fail.
TEST_F(PresetFiles, ARecordWithoutThumbnailIsDeletedAlone) {
    ASSERT_TRUE(effect->saveEffectPreset("Bare"));
    ASSERT_TRUE(effect->deleteEffectPreset("Bare"));
    EXPECT_TRUE(sx::FileExists(trashFolder() + "/files/Bare.pre"));
    EXPECT_TRUE(effect->listEffectPresets().empty());
}

// Deletion never falls back to removing files for good: if they cannot be moved to the trash, both
// stay where they are.
TEST_F(PresetFiles, WhenTheTrashCannotTakeThePresetNothingIsDeleted) {
    showPreview(80, 60, kGrey);
    ASSERT_TRUE(effect->saveEffectPreset("Mine"));
    // A plain file at this path means that no folders can be made beneath it, which stops the move
    // even when the test runs as root.
    ASSERT_TRUE(sx::WriteFileAtomically(trashFolder(), std::string("a file where the trash belongs")));
    std::string reason;
    EXPECT_FALSE(effect->deleteEffectPreset("Mine", &reason));
    EXPECT_NE(reason, "");
    EXPECT_TRUE(sx::FileExists(folder + "/Mine.pre"));
    EXPECT_TRUE(sx::FileExists(folder + "/Mine.jpg"));
}

// Each step has to manage without longer helper names: "x...x.pre" already takes all 255 bytes,
// and adding ".trashinfo" to it would make 265.
TEST_F(PresetFiles, ANameAtTheLengthLimitSavesListsLoadsAndDeletes) {
    const std::string name(251, 'x'); // 255 bytes with ".pre"
    showPreview(80, 60, kGrey);
    std::string reason;
    ASSERT_TRUE(effect->saveEffectPreset(name, &reason)) << reason;
    EXPECT_EQ(reason, "");
    EXPECT_EQ(effect->listEffectPresets(), std::vector<std::string>{name});
    EXPECT_TRUE(effect->loadEffectPreset(name));
    EXPECT_NE(effect->loadThumbImage(name), "");
    ASSERT_TRUE(effect->deleteEffectPreset(name, &reason)) << reason;
    EXPECT_TRUE(effect->listEffectPresets().empty());
}

// Names that are not one plain file-name component: refused by save, load
// and delete alike, which then touch no file and change nothing.
struct BadName {
    const char* label;
    // A std::string and not a C string, because one of the cases contains a NUL byte.
    std::string name;
};

void PrintTo(const BadName& c, std::ostream* os) {
    *os << c.label;
}

class RefusedName : public PresetFiles, public ::testing::WithParamInterface<BadName> {};

TEST_P(RefusedName, NothingIsWrittenReadOrDeleted) {
    const std::string& name = GetParam().name;
    EXPECT_NE(TgPresetNameProblem(name), "");
    // Files a hostile name could reach: the parent folder and the root.
    const std::string victim = presetFolder("") + "escape.pre";
    ASSERT_TRUE(sx::WriteFileAtomically(victim, std::string("victim")));
    // This is the file that the name ".." would reach inside the folder, since ".." followed by
    // ".pre" gives "...pre".
    ASSERT_TRUE(sx::WriteFileAtomically(folder + "/...pre", std::string("dots")));
    showPreview(80, 60, kGrey);
    // Taken after the bait file is in place, so the comparison at the end reveals any file added
    // or removed by the three calls.
    const std::vector<std::string> before = sx::ListDirectory(folder);

    std::string reason;
    EXPECT_FALSE(effect->saveEffectPreset(name, &reason));
    // The caller gets the name check's own text, the same from save, load and delete.
    EXPECT_EQ(reason, TgPresetNameProblem(name));
    reason.clear();
    EXPECT_FALSE(effect->loadEffectPreset(name, &reason));
    EXPECT_EQ(reason, TgPresetNameProblem(name));
    reason.clear();
    EXPECT_FALSE(effect->deleteEffectPreset(name, &reason));
    EXPECT_EQ(reason, TgPresetNameProblem(name));
    EXPECT_EQ(effect->loadThumbImage(name), "");

    EXPECT_EQ(sx::ListDirectory(folder), before);
    EXPECT_EQ(TgReadText(victim), "victim");
    // The trash folder has not even been created, so the name was refused before deletion began
    // any work.
    EXPECT_FALSE(sx::FileExists(trashFolder()));
    EXPECT_TRUE(delegate->log.empty()); // not even made current
}

// The NUL case passes its length of 8, because building the string from the literal alone would
// stop at the NUL and leave the ordinary name "escape".
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedName,
    ::testing::Values(BadName{"Empty", ""}, BadName{"Dot", "."}, BadName{"DotDot", ".."},
                      BadName{"ParentPath", "../escape"}, BadName{"Absolute", "/tmp/escape"},
                      BadName{"Slash", "a/b"}, BadName{"Nul", std::string("escape\0x", 8)},
                      // 252 bytes + ".pre" is one byte over the file system's limit.
                      BadName{"TooLong", std::string(252, 'x')}),
    [](const ::testing::TestParamInfo<BadName>& info) { return std::string(info.param.label); });

// Dots are refused only as the whole names "." and ".."; elsewhere they are ordinary, even in
// "...". The name "x.pre" is fine as well, and so are bytes beyond ASCII, as in the UTF-8 name
// here.
TEST(PresetNames, OrdinaryNamesAreAccepted) {
    for (const std::string name : {"Sepia", "a.b", ".hidden", "...", "Warm 100%", "caf\xC3\xA9", "x.pre"})
        EXPECT_EQ(TgPresetNameProblem(name), "") << name;
}

// Control characters are odd in a name but harmless in a file name: a record
// file called so is a preset like any other, listed, loaded and deleted.
class ControlCharacterName : public PresetFiles, public ::testing::WithParamInterface<BadName> {};

TEST_P(ControlCharacterName, IsListedLoadedAndDeleted) {
    const std::string& name = GetParam().name;
    effect->settings.strength = 0.25f;
    // The record is written straight into the folder, as if it had come from elsewhere, so the
    // test does not depend on saving under such a name.
    ASSERT_TRUE(sx::WriteFileAtomically(folder + "/" + name + ".pre", effect->getEffectPresetForSave()));
    ASSERT_TRUE(effect->saveEffectPreset("Plain"));
    std::vector<std::string> both{name, "Plain"};
    // The order differs from case to case: the name starting with the escape byte sorts before
    // "Plain", those starting with "a" after it.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(sortedPresets(), both);

    effect->resetData();
    std::string reason = "stale";
    EXPECT_TRUE(effect->loadEffectPreset(name, &reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(effect->settings.strength, 0.25f);
    EXPECT_TRUE(effect->deleteEffectPreset(name, &reason)) << reason;
    EXPECT_EQ(effect->listEffectPresets(), std::vector<std::string>{"Plain"});
}

INSTANTIATE_TEST_SUITE_P(Names, ControlCharacterName,
                         ::testing::Values(BadName{"Tab", "a\tb"}, BadName{"LineFeed", "a\nb"},
                                           BadName{"CarriageReturn", "a\r"}, BadName{"Delete", "a\x7F"},
                                           BadName{"Escape", "\x1B[31mred"}),
                         [](const ::testing::TestParamInfo<BadName>& info) { return std::string(info.param.label); });

TEST_F(PresetFiles, ListingSkipsLinksFoldersAndOtherFilesAndFollowsNoLink) {
    ASSERT_TRUE(effect->saveEffectPreset("Real"));
    const std::string outside = root + "/outside.pre";
    // The file outside begins with the strength 0.1, which would show up in the settings if the
    // link were followed.
    ASSERT_TRUE(sx::WriteFileAtomically(outside, std::string("0.1\n1\n0.1\n")));
    ASSERT_EQ(::symlink(outside.c_str(), (folder + "/Linked.pre").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/nowhere").c_str(), (folder + "/Dangling.pre").c_str()), 0);
    ASSERT_EQ(::mkdir((folder + "/Folder.pre").c_str(), 0755), 0);
    ASSERT_TRUE(sx::WriteFileAtomically(folder + "/notes.txt", std::string("x")));
    ASSERT_TRUE(sx::WriteFileAtomically(folder + "/Upper.PRE", std::string("x"))); // case counts
    ASSERT_TRUE(sx::WriteFileAtomically(folder + "/.pre", std::string("x")));      // no name
    EXPECT_EQ(sortedPresets(), std::vector<std::string>{"Real"});

    // Loading the link's name reads nothing through it: the effect resets.
    const std::string defaults = effect->getEffectPresetForSave();
    // Neither the default nor the value behind the link, so the check below tells a reset from a
    // load that changed nothing and from one that read the target.
    effect->settings.strength = 0.75f;
    std::string reason;
    EXPECT_FALSE(effect->loadEffectPreset("Linked", &reason));
    EXPECT_EQ(effect->getEffectPresetForSave(), defaults);
}

// Moving a link moves only the entry in the folder. Had the files been copied or opened on the
// way, the trash would hold their contents instead of links.
TEST_F(PresetFiles, DeletingAPresetWhoseFilesAreLinksMovesTheLinksNotTheirTargets) {
    const std::string record = root + "/record.txt";
    const std::string picture = root + "/picture.txt";
    ASSERT_TRUE(sx::WriteFileAtomically(record, std::string("precious record")));
    ASSERT_TRUE(sx::WriteFileAtomically(picture, std::string("precious picture")));
    ASSERT_EQ(::symlink(record.c_str(), (folder + "/Linked.pre").c_str()), 0);
    ASSERT_EQ(::symlink(picture.c_str(), (folder + "/Linked.jpg").c_str()), 0);
    ASSERT_TRUE(effect->deleteEffectPreset("Linked"));
    EXPECT_EQ(TgReadText(record), "precious record");
    EXPECT_EQ(TgReadText(picture), "precious picture");
    EXPECT_TRUE(TgIsLink(trashFolder() + "/files/Linked.pre"));
    EXPECT_TRUE(TgIsLink(trashFolder() + "/files/Linked.jpg"));
    EXPECT_TRUE(sx::ListDirectory(folder).empty());
}

// A picture beside a preset declaring far more pixels than a thumbnail has
// is refused from its header, never decoded whole on the way to the browser;
// one that does not decode is none either. The path is given all the same:
// the browser decodes it off the UI thread.
TEST_F(PresetFiles, ThumbnailsDecodeOnlyWithinTheirLimit) {
    // No preview is shown, so this writes just the record; the pictures beside it are then put
    // there by hand.
    ASSERT_TRUE(effect->saveEffectPreset("Big"));
    const std::string path = folder + "/Big.jpg";
    // This has 1.1 million pixels, while a thumbnail has 200 * 200 = 40,000.
    sx::ImageRgbaBytes big(1100, 1000); // just over the thumbnail limit
    ASSERT_TRUE(sx::WriteJPEG(&big, path, 0.5f));
    EXPECT_EQ(effect->loadThumbImage("Big"), path);
    EXPECT_EQ(TgDecodePresetThumbnail(path), nullptr);

    // A picture of the regular size at the same path does decode, so the refusal above was due to
    // the size and not to the file's place or format.
    sx::ImageRgbaBytes small(kPresetThumbnailSize, kPresetThumbnailSize);
    ASSERT_TRUE(sx::WriteJPEG(&small, path, 0.5f));
    const auto decoded = TgDecodePresetThumbnail(path);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, kPresetThumbnailSize);

    ASSERT_TRUE(sx::WriteFileAtomically(path, std::string("not a JPEG")));
    EXPECT_EQ(TgDecodePresetThumbnail(path), nullptr);
    EXPECT_EQ(TgDecodePresetThumbnail(folder + "/Missing.jpg"), nullptr);
    EXPECT_EQ(effect->loadThumbImage("Missing"), "");
}

// A FIFO where the thumbnail belongs is no thumbnail: nothing waits on it.
TEST_F(PresetFiles, AThumbnailThatIsNotARegularFileIsNone) {
    ASSERT_TRUE(effect->saveEffectPreset("Piped")); // no preview shown: no thumbnail written
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here ever does. Its type therefore has to be noticed without such an open, or the test would
    // hang.
    ASSERT_EQ(::mkfifo((folder + "/Piped.jpg").c_str(), 0600), 0);
    EXPECT_EQ(effect->loadThumbImage("Piped"), "");
    EXPECT_EQ(TgDecodePresetThumbnail(folder + "/Piped.jpg"), nullptr);
}

} // namespace
