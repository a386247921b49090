// SPDX-License-Identifier: GPL-3.0-or-later
// Installing the shipped presets at start-up: first start, later starts
// with the same or another application version, and what is never copied.
#include "Antique.h"
#include "NumberText.h"
#include "StorageTestSupport.h"
#include "Tintaglow.h"
#include "UserDefaultsStore.h"

namespace {

class PresetInstall : public StorageFixture {
  protected:
    void SetUp() override {
        StorageFixture::SetUp();
        ship("Tintaglow", "Sepia.pre", "sepia record");
        ship("Tintaglow", "Sepia.jpg", "sepia picture");
        ship("Tintaglow", "Warm.pre", "warm record");
        ship("Antique Photo", "Old.pre", "old record");
        ship("Antique Photo", "Old.jpg", "old picture");
    }

    void ship(const std::string& effect, const std::string& item, const std::string& content) {
        const std::string folder = resources + "/EffectPresets/" + effect;
        ::mkdir((resources + "/EffectPresets").c_str(), 0755);
        ::mkdir(folder.c_str(), 0755);
        ASSERT_TRUE(sx::WriteFileAtomically(folder + "/" + item, content));
    }

    // One application start: both effects install in list order.
    void startApplication(const std::string& version) {
        start(version);
        Tintaglow tintaglow;
        Antique antique;
        tintaglow.duplicatePresets();
        antique.duplicatePresets();
    }

    std::string tintaglowFile(const std::string& item) const {
        return presetFolder("Tintaglow") + "/" + item;
    }
    std::string antiqueFile(const std::string& item) const {
        return presetFolder("Antique Photo") + "/" + item;
    }
    float storedVersion() const { return UserDefaultsStore(root + "/settings").floatForKey("PresetVersion"); }
};

TEST_F(PresetInstall, FirstStartMakesTheFoldersCopiesEveryShippedFileAndStoresTheVersion) {
    startApplication("1.2.3");
    EXPECT_EQ(TgReadText(tintaglowFile("Sepia.pre")), "sepia record");
    EXPECT_EQ(TgReadText(tintaglowFile("Sepia.jpg")), "sepia picture");
    EXPECT_EQ(TgReadText(tintaglowFile("Warm.pre")), "warm record");
    EXPECT_EQ(TgReadText(antiqueFile("Old.pre")), "old record");
    EXPECT_EQ(TgReadText(antiqueFile("Old.jpg")), "old picture");
    EXPECT_EQ(sx::ListDirectory(presetFolder("Tintaglow")).size(), 3u);
    EXPECT_EQ(storedVersion(), 1.2f); // read like a record's float line
}

TEST_F(PresetInstall, AMissingUserDataFolderIsCreated) {
    env.set("XDG_DATA_HOME", data + "/fresh/share");
    startApplication("1.0");
    EXPECT_EQ(TgReadText(data + "/fresh/share/Tintaglow/EffectPresets/Tintaglow/Warm.pre"), "warm record");
}

TEST_F(PresetInstall, ASecondStartCopiesNothingUnlessAFolderWasEmptied) {
    startApplication("1.0");
    ASSERT_EQ(::unlink(tintaglowFile("Warm.pre").c_str()), 0);
    ASSERT_TRUE(sx::WriteFileAtomically(tintaglowFile("Sepia.pre"), std::string("user's sepia")));
    for (const std::string& item : sx::ListDirectory(presetFolder("Antique Photo")))
        ASSERT_EQ(::unlink(antiqueFile(item).c_str()), 0);

    startApplication("1.0");
    EXPECT_FALSE(sx::FileExists(tintaglowFile("Warm.pre")));
    EXPECT_EQ(TgReadText(tintaglowFile("Sepia.pre")), "user's sepia");
    EXPECT_EQ(TgReadText(antiqueFile("Old.pre")), "old record"); // the emptied folder is refilled
    EXPECT_EQ(TgReadText(antiqueFile("Old.jpg")), "old picture");
}

// Between two starts the user deletes a shipped preset of each effect (and
// edits another); whether the second start brings them back depends on the
// versions as the settings store and the record reader see them.
struct VersionCase {
    const char* label;
    const char* first;
    const char* second;
    bool counts; // the versions read as different floats
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.label;
}

class VersionChange : public PresetInstall, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionChange, OnlyARealChangeRestoresTheFirstEffectsMissingPresets) {
    const VersionCase& c = GetParam();
    startApplication(c.first);
    ASSERT_EQ(::unlink(tintaglowFile("Warm.pre").c_str()), 0);
    ASSERT_EQ(::unlink(antiqueFile("Old.jpg").c_str()), 0);
    ASSERT_TRUE(sx::WriteFileAtomically(tintaglowFile("Sepia.pre"), std::string("user's sepia")));

    startApplication(c.second);
    EXPECT_EQ(sx::FileExists(tintaglowFile("Warm.pre")), c.counts);
    EXPECT_EQ(TgReadText(tintaglowFile("Sepia.pre")), "user's sepia"); // never replaced
    // The first effect stored the new version, so the second sees no change
    // and copies only into an empty folder.
    EXPECT_FALSE(sx::FileExists(antiqueFile("Old.jpg")));
    EXPECT_EQ(storedVersion(), TgReadLeadingFloat(c.second));
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionChange,
                         ::testing::Values(VersionCase{"Same", "1.2", "1.2", false},
                                           // Only the first two parts survive the float reading.
                                           VersionCase{"PatchOnly", "1.0.1", "1.0.2", false},
                                           VersionCase{"Minor", "1.0", "1.1", true},
                                           VersionCase{"Major", "1.9.9", "2.0.0", true},
                                           // Downgrades count too: the test is inequality.
                                           VersionCase{"Downgrade", "1.1", "1.0", true}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(PresetInstall, OnlyRegularFilesAreCopiedAndNothingIsWrittenThroughALink) {
    const std::string shipped = resources + "/EffectPresets/Tintaglow";
    const std::string outside = root + "/outside.txt";
    ASSERT_TRUE(sx::WriteFileAtomically(outside, std::string("secret")));
    ASSERT_EQ(::symlink(outside.c_str(), (shipped + "/Leak.pre").c_str()), 0);
    ASSERT_EQ(::mkdir((shipped + "/Folder.pre").c_str(), 0755), 0);
    // A link in the user's folder under a shipped name, pointing outside.
    const std::string target = root + "/target.txt";
    ASSERT_TRUE(sx::WriteFileAtomically(target, std::string("untouched")));
    startApplication("1.0");
    ASSERT_EQ(::unlink(tintaglowFile("Warm.pre").c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), tintaglowFile("Warm.pre").c_str()), 0);

    startApplication("2.0");
    EXPECT_FALSE(sx::FileExists(tintaglowFile("Leak.pre")));
    EXPECT_FALSE(sx::FileExists(tintaglowFile("Folder.pre")));
    EXPECT_EQ(TgReadText(target), "untouched");
}

} // namespace
