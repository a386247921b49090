// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformFolders.h"
#include "PlatformTestSupport.h"
#include "SxFiles.h"
#include "UserDefaultsStore.h"

#include <sys/stat.h>
#include <thread>

namespace {

using HeadlessPlatformTest = PlatformFixture;

// The test moves the clock by hand, so no real time passes. The calls are queued in the order a,
// b, c but are due at 0.125, 0.075 and at once, so the order they were queued in would give the
// wrong list.
TEST_F(HeadlessPlatformTest, DeferredCallsWaitForTheirDelayAndRunInDueOrder) {
    std::vector<std::string> ran;
    platform->performAfterDelay(0.125, [&] { ran.push_back("a 0.125"); });
    platform->performAfterDelay(0.075, [&] { ran.push_back("b 0.075"); });
    platform->performOnMainThread([&] { ran.push_back("c now"); });

    EXPECT_EQ(platform->runPending(), 1);
    EXPECT_EQ(ran, std::vector<std::string>{"c now"});
    platform->advanceClock(0.07);
    EXPECT_EQ(platform->runPending(), 0);
    // The clock now stands at about 0.075, the due time of b. The counts of this turn and the next
    // are not checked, only the final order, so rounding in the sum of the steps does not decide
    // the test.
    platform->advanceClock(0.005);
    platform->runPending();
    platform->advanceClock(0.05);
    platform->runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"c now", "b 0.075", "a 0.125"}));
    EXPECT_EQ(platform->pendingCount(), 0u);
}

// The outer call queues the inner one while runPending is at work. The first turn must count one
// call and leave the inner one for the second; otherwise a call that queues itself again would
// keep a turn from ending.
TEST_F(HeadlessPlatformTest, ACallQueuedWhileTheLoopRunsWaitsForTheNextTurn) {
    int inner = 0;
    platform->performOnMainThread([&] { platform->performOnMainThread([&] { ++inner; }); });
    EXPECT_EQ(platform->runPending(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(platform->runPending(), 1);
    EXPECT_EQ(inner, 1);
}

TEST_F(HeadlessPlatformTest, RunUntilIdleMovesTheClockToEachDueTime) {
    std::vector<double> at;
    platform->performAfterDelay(0.125, [&] {
        at.push_back(platform->now());
        platform->performAfterDelay(0.075, [&] { at.push_back(platform->now()); });
    });
    // Both calls count, the one queued on the way included. Its delay starts at the time the first
    // one ran, so it is due at 0.125 + 0.075 = 0.2.
    EXPECT_EQ(platform->runUntilIdle(), 2);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_DOUBLE_EQ(at[0], 0.125);
    EXPECT_DOUBLE_EQ(at[1], 0.2);
}

// Four threads queue 500 calls each, 2000 in all. The counter can be a plain int because the
// threads only hand the calls over; the increments happen in runPending on the test's own thread.
TEST_F(HeadlessPlatformTest, HandOverFromOtherThreadsLosesNothing) {
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                platform->performOnMainThread([&] { ++count; });
        });
    // Joined before the queue is run, so that one turn finds all 2000 calls waiting.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(platform->runPending(), 2000);
    EXPECT_EQ(count, 2000);
}

TEST_F(HeadlessPlatformTest, SeededRandomRepeats) {
    platform->seedRandom(42);
    const uint32_t a = platform->random32(), b = platform->random32();
    // Setting the same seed again starts the sequence over, so the next two numbers must be a and
    // b in that order.
    platform->seedRandom(42);
    EXPECT_EQ(platform->random32(), a);
    EXPECT_EQ(platform->random32(), b);
    EXPECT_EQ(platform->loadPanel("Tintaglow", nullptr), nullptr);
}

// The variables are changed between calls on one platform object and the answers follow, so the
// data folder must be looked up at each call and not remembered from the first.
TEST_F(HeadlessPlatformTest, FoldersComeFromTheEnvironment) {
    EXPECT_EQ(platform->resourceFolder(), resources);
    EXPECT_EQ(platform->bundleName(), "Tintaglow");
    EXPECT_FALSE(platform->bundleVersion().empty());

    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    EXPECT_EQ(platform->applicationSupportFolder(), root + "/data");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative path in XDG_DATA_HOME is passed over as if the variable were unset, which gives
    // the default below the home folder.
    EXPECT_EQ(platform->applicationSupportFolder(), TgHomeFolder() + "/.local/share");
    ::unsetenv("XDG_DATA_HOME");

    // Without the override: next to the executable, as installed.
    ::unsetenv("TINTAGLOW_RESOURCES");
    const std::string folder = TgResourceFolder();
    EXPECT_EQ(sx::PathLastComponent(folder), "tintaglow");
    EXPECT_EQ(folder.front(), '/');
}

class UserDefaults : public PlatformFixture {};

TEST_F(UserDefaults, ValuesSurviveAReloadAndMissingKeysReadAsNothing) {
    const std::string path = root + "/config/Tintaglow/settings"; // folders made on demand
    {
        // The inner block ends the first store before the file is read again, so the second one
        // can know the values only from disk.
        UserDefaultsStore store(path);
        EXPECT_FALSE(store.stringForKey("LastDirectory"));
        // A missing float reads as 0, which a caller cannot tell from a stored 0; a missing string
        // is an empty optional instead.
        EXPECT_EQ(store.floatForKey("PresetVersion"), 0.0f);
        store.setString("LastDirectory", "/home/u/Pictures");
        store.setFloat("PresetVersion", 0.1f);
        ASSERT_TRUE(store.synchronize());
    }
    UserDefaultsStore reloaded(path);
    EXPECT_EQ(reloaded.stringForKey("LastDirectory").value(), "/home/u/Pictures");
    EXPECT_EQ(reloaded.floatForKey("PresetVersion"), 0.1f);
}

TEST_F(UserDefaults, AHostileValueCannotInjectAKey) {
    const std::string path = root + "/settings";
    // Written raw, the line break would end the LastDirectory line and the rest would read as a
    // PresetVersion entry. The value also holds a backslash followed by the letter n, which must
    // not come back as a line break, and it ends in a lone backslash.
    const std::string hostile = "/tmp\nPresetVersion=99\\n\r=x\\";
    {
        UserDefaultsStore store(path);
        store.setString("LastDirectory", hostile);
        // The key holds the separator itself, so keys need escaping as well as values.
        store.setString("odd=key", "v");
        ASSERT_TRUE(store.synchronize());
    }
    UserDefaultsStore reloaded(path);
    EXPECT_EQ(reloaded.stringForKey("LastDirectory").value(), hostile);
    EXPECT_EQ(reloaded.stringForKey("odd=key").value(), "v");
    EXPECT_FALSE(reloaded.stringForKey("PresetVersion"));
}

TEST_F(UserDefaults, MalformedLinesAreSkipped) {
    const std::string path = root + "/settings";
    // Three bad lines come before the good one: no equals sign, an empty key, and an escape that
    // is not known. The good line stands last to show that reading goes on after each of them.
    ASSERT_TRUE(
        sx::WriteFileAtomically(path, std::string("no separator\n=novalue\nbad=esc\\q\nLastDirectory=/x\n")));
    UserDefaultsStore store(path);
    EXPECT_EQ(store.stringForKey("LastDirectory").value(), "/x");
    EXPECT_FALSE(store.stringForKey("bad"));
    EXPECT_FALSE(store.stringForKey("no separator"));
}

// A settings file that is no settings file - a FIFO (which would block the
// start), a device, a huge file - reads as empty at once and is never
// replaced by the next synchronize.
TEST_F(UserDefaults, ASettingsFileThatIsRefusedIsNeitherWaitedOnNorReplaced) {
    const std::string fifo = root + "/fifo", huge = root + "/huge";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(sx::WriteFileAtomically(huge, std::string(UserDefaultsStore::kMaxSettingsBytes + 1, '#')));
    for (const auto& [path, reason] : {std::pair<std::string, std::string>{fifo, "FIFO"},
                                       {huge, "larger than 16777216 bytes"},
                                       {"/dev/null", "device"}}) {
        UserDefaultsStore store(path);
        EXPECT_NE(store.readProblem().find(reason), std::string::npos) << store.readProblem();
        store.setString("LastDirectory", "/x");
        std::string why;
        // The refusal at reading has to last: a store that started empty because of it would
        // otherwise write its single key over the user's file. The reason given is the one found
        // at reading.
        EXPECT_FALSE(store.synchronize(&why));
        EXPECT_EQ(why, store.readProblem());
    }
    // The FIFO is examined with stat and not opened, since opening one for reading waits for a
    // writer.
    struct stat st {};
    EXPECT_TRUE(::stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(sx::ReadFile(huge).value().size(), UserDefaultsStore::kMaxSettingsBytes + 1);
    // A missing file is no problem: it is made.
    UserDefaultsStore fresh(root + "/new");
    EXPECT_EQ(fresh.readProblem(), "");
    EXPECT_TRUE(fresh.synchronize());
}

TEST_F(UserDefaults, DefaultPathFollowsXdgConfigHome) {
    ::setenv("XDG_CONFIG_HOME", (root + "/cfg").c_str(), 1);
    // The path is worked out at each call from the variable's present value; without it the folder
    // is .config below the home folder.
    EXPECT_EQ(UserDefaultsStore::defaultPath(), root + "/cfg/Tintaglow/settings");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefaultsStore::defaultPath(), TgHomeFolder() + "/.config/Tintaglow/settings");
}

} // namespace
