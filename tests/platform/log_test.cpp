// SPDX-License-Identifier: GPL-3.0-or-later
// The log: which levels the environment turns on, and that nothing at all
// reaches stderr while it is off.
#include "Log.h"
#include "PlatformTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct LevelCase {
    const char* text;
    std::optional<TgLogLevel> level;
};

class LogLevelNames : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LogLevelNames, Parse) {
    EXPECT_EQ(TgParseLogLevel(GetParam().text), GetParam().level) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Names, LogLevelNames,
                         ::testing::Values(LevelCase{"debug", TgLogLevel::Debug}, LevelCase{"DEBUG", TgLogLevel::Debug},
                                           LevelCase{"Info", TgLogLevel::Info}, LevelCase{"warning", TgLogLevel::Warning},
                                           LevelCase{"off", TgLogLevel::Off}, LevelCase{"", std::nullopt},
                                           LevelCase{"warn", std::nullopt}, LevelCase{"debugx", std::nullopt},
                                           LevelCase{" debug", std::nullopt}, LevelCase{"1", std::nullopt}));

struct EnvironmentCase {
    const char* log;   // TINTAGLOW_LOG, or null when unset
    const char* debug; // TINTAGLOW_DEBUG, or null when unset
    TgLogLevel level;
};

class LogEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LogEnvironment, ChoosesTheThreshold) {
    const EnvironmentCase& c = GetParam();
    EXPECT_EQ(TgLogLevelFromEnvironment(c.log, c.debug), c.level)
        << (c.log ? c.log : "(unset)") << " / " << (c.debug ? c.debug : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(
    Variables, LogEnvironment,
    ::testing::Values(EnvironmentCase{nullptr, nullptr, TgLogLevel::Off},
                      EnvironmentCase{"info", nullptr, TgLogLevel::Info},
                      EnvironmentCase{"warning", nullptr, TgLogLevel::Warning},
                      EnvironmentCase{"bogus", nullptr, TgLogLevel::Off},
                      EnvironmentCase{"", nullptr, TgLogLevel::Off},
                      // The older switch: any value, even empty, means debug...
                      EnvironmentCase{nullptr, "", TgLogLevel::Debug},
                      EnvironmentCase{"bogus", "1", TgLogLevel::Debug},
                      // ...unless TINTAGLOW_LOG names a level.
                      EnvironmentCase{"warning", "1", TgLogLevel::Warning},
                      EnvironmentCase{"off", "1", TgLogLevel::Off}));

// Puts the threshold and the sink back after each test.
class LogOutput : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = TgLogThreshold(); }
    void TearDown() override {
        TgSetLogSink(nullptr);
        TgSetLogThreshold(saved_);
    }

    void logEveryLevel() {
        TgLogDebug("d");
        TgLogInfo("i");
        TgLogWarning("w");
        TgLog(TgLogLevel::Off, "never"); // not a level a line can have
    }

  private:
    TgLogLevel saved_ = TgLogLevel::Off;
};

TEST_F(LogOutput, OffWritesNothingToStderr) {
    TgSetLogThreshold(TgLogLevel::Off);
    StderrCapture capture;
    ASSERT_TRUE(capture.capturing());
    logEveryLevel();
    EXPECT_EQ(capture.take(), "");
}

TEST_F(LogOutput, EnabledLinesReachStderrWholeWithTheirLevel) {
    TgSetLogThreshold(TgLogLevel::Info);
    StderrCapture capture;
    ASSERT_TRUE(capture.capturing());
    logEveryLevel();
    EXPECT_EQ(capture.take(), "info: i\nwarning: w\n");
}

TEST_F(LogOutput, EachThresholdPassesItsLevelAndAbove) {
    std::vector<std::pair<TgLogLevel, std::string>> lines;
    TgSetLogSink([&](TgLogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); });
    using Lines = decltype(lines);

    TgSetLogThreshold(TgLogLevel::Debug);
    logEveryLevel();
    EXPECT_EQ(lines, (Lines{{TgLogLevel::Debug, "d"}, {TgLogLevel::Info, "i"}, {TgLogLevel::Warning, "w"}}));

    lines.clear();
    TgSetLogThreshold(TgLogLevel::Warning);
    logEveryLevel();
    EXPECT_EQ(lines, (Lines{{TgLogLevel::Warning, "w"}}));
    EXPECT_FALSE(TgLogEnabled(TgLogLevel::Info));

    lines.clear();
    TgSetLogThreshold(TgLogLevel::Off);
    logEveryLevel();
    EXPECT_TRUE(lines.empty());
}

// The threshold comes from the environment the first time it is needed: run
// in a fresh copy of the program, where nothing has read it yet.
TEST(LogFromEnvironment, TintaglowLogTurnsItOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("TINTAGLOW_LOG", "info", 1);
            ::unsetenv("TINTAGLOW_DEBUG");
            TgLogDebug("hidden");
            TgLogInfo("shown");
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^info: shown\n$");
}

} // namespace
