// SPDX-License-Identifier: GPL-3.0-or-later
// Effect settings on the command line: options and records set the effect
// alike, presets saved by save-preset come back, settings that cannot be
// used and bad usage are refused before anything is written.
#include "CliTestSupport.h"

namespace {

// One look written in two ways. A record is a list of values, one to a line and told apart only by
// position, so a missing or extra line would shift the meaning of those after it.
struct SameSettingsCase {
    const char* effect;
    const char* record;               // the settings as a record
    std::vector<std::string> options; // the same settings as options
};

// Test names carry the case; this keeps ctest's listing readable too.
inline void PrintTo(const SameSettingsCase& c, std::ostream* os) {
    *os << c.effect;
}

class RecordAndOptionsTest : public CliTest, public ::testing::WithParamInterface<SameSettingsCase> {};

// Renders one photograph three times: from the record, from the options and from the defaults.
// Comparing whole files works only because the same settings give the same bytes on every run.
TEST_P(RecordAndOptionsTest, GiveTheSameRender) {
    const SameSettingsCase& c = GetParam();
    writePhoto("p.png", 64, 48);
    ASSERT_TRUE(sx::WriteFileAtomically(path("look.pre"), std::string(c.record)));

    // The record does not say which effect it belongs to, so --effect decides how its lines are
    // read.
    CliResult r = run({"render", "--effect", c.effect, "--record", "look.pre", "p.png", "-o", "record.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> args = {"render", "--effect", c.effect, "p.png", "-o", "options.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({"render", "--effect", c.effect, "p.png", "-o", "defaults.png"}).status, 0);

    // Two empty results would compare equal as well, so this comes first.
    EXPECT_FALSE(bytes("record.png").empty());
    EXPECT_EQ(bytes("record.png"), bytes("options.png"));
    EXPECT_NE(bytes("record.png"), bytes("defaults.png")); // the settings were used at all
}

// A colour takes four lines of the record, the last being its opacity: 120, 100, 80, 255 is
// #786450, since 120 is 78 in hexadecimal, 100 is 64 and 80 is 50. The options also vary in
// spelling: with and without "#", with the opacity written out as in #5a646eff, and with names
// whose extension is left out, such as foxing for foxing.jpg.
INSTANTIATE_TEST_SUITE_P(
    Effects, RecordAndOptionsTest,
    ::testing::Values(
        SameSettingsCase{
            "tintaglow",
            "0.7\n1\n0.3\n0.6\n0.25\n0.8\nparchment.jpg\n120\n100\n80\n255\n170\n130\n0\n255\n10\n20\n30\n"
            "255\n1\nrounded-corners.png",
            {"--strength", "0.7", "--texture-strength", "0.3", "--fade-out", "0.6", "--image-fade", "0.8",
             "--background", "parchment.jpg", "--age-color", "#786450", "--paper-color", "0a141e",
             "--merge-style", "1", "--border", "rounded-corners.png"}},
        SameSettingsCase{
            "antique",
            "0.2\n1\n0.9\n0.4\n0.25\n0.5\nfoxing.jpg\n90\n100\n110\n255\n170\n130\n0\n255\n0\n0\n0\n255\n"
            "0\n200\n150\n90\n255\n0.35\ndeckle-edge.png",
            {"--strength",    "0.2",        "--texture-strength", "0.9",
             "--fade-out",    "0.4",        "--image-fade",       "0.5",
             "--background",  "foxing",     "--age-color",        "#5a646eff",
             "--merge-style", "0",          "--paper-age-color",  "#c8965a",
             "--paper-age",   "0.35",       "--border",           "deckle-edge"}}), // ".png" left out
    [](const auto& info) { return std::string(info.param.effect); });

// Records the desktop loads however odd they are: the command line reads
// them with the same reader, so each renders as the options that say what
// the desktop makes of it. A texture or border that is not there is left
// out with a warning, as the desktop renders without it.
struct OddRecordCase {
    const char* name;
    const char* effect;
    // A std::string and not a plain pointer, because one record contains a zero byte that would
    // otherwise end it.
    std::string record;
    std::vector<std::string> options; // what the desktop reads from it
    const char* warning;              // on standard error; null: none
};

inline void PrintTo(const OddRecordCase& c, std::ostream* os) {
    *os << c.name;
}

// Tintaglow's defaults with strength 0.3, as the effect writes them.
const std::string kPlainRecord =
    "0.3\n1\n0.5\n0.5\n0.25\n0.9\ngrunge-02.jpg\n170\n130\n0\n255\n170\n130\n0\n255\n0\n0\n0\n255\n0\n";

class OddRecordTest : public CliTest, public ::testing::WithParamInterface<OddRecordCase> {};

// Renders once from the odd record and once from the options that spell out its meaning, then
// compares the files. The record must be accepted with status 0 in each case, however little of it
// is usable.
TEST_P(OddRecordTest, RendersAsTheDesktopReadsIt) {
    const OddRecordCase& c = GetParam();
    writePhoto("p.png", 64, 48);
    ASSERT_TRUE(sx::WriteFileAtomically(path("odd.pre"), c.record));

    const CliResult r = run({"render", "--effect", c.effect, "--record", "odd.pre", "p.png", "-o", "record.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Without an expected warning, standard error has to be empty, so a record that is read
    // differently without complaint is told apart from one that is reported.
    if (c.warning)
        EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err, "");
    std::vector<std::string> args = {"render", "--effect", c.effect, "p.png", "-o", "options.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(args).status, 0);
    EXPECT_FALSE(bytes("record.png").empty());
    EXPECT_EQ(bytes("record.png"), bytes("options.png"));
}

// The options name only what differs from the effect's defaults. "0.3, 1, 0.7" sets the strength
// and the texture strength and leaves the rest alone; the word "strong" reads as strength 0. In
// NameLineTakenWhole the length 41 is given because the text has a zero byte after grunge-02.jpg:
// without it the string would stop there and name a real texture. The name line includes "junk",
// so no texture matches and none is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddRecordTest,
    ::testing::Values(
        OddRecordCase{"ShortRecordTakesDefaults", "tintaglow", "0.3\n1\n0.7",
                      {"--strength", "0.3", "--texture-strength", "0.7"}, nullptr},
        OddRecordCase{"WordsReadAsZero", "tintaglow", "strong\n1\n0.5", {"--strength", "0"}, nullptr},
        OddRecordCase{"TintaglowLengthRecordForAntique", "antique",
                      "0.2\n1\n0.5\n0.5\n0.25\n0.75\ngrunge-02.jpg\n125\n125\n125\n255\n170\n130\n0\n255",
                      {"--strength", "0.2"}, nullptr},
        OddRecordCase{"MissingTextureIsLeftOut", "tintaglow", "0.5\n1\n0.5\n0.5\n0.25\n0.9\nframe-01.png",
                      {"--background", "none"}, "texture frame-01.png not found: none used"},
        OddRecordCase{"MissingBorderIsLeftOut", "antique",
                      "0.5\n1\n0.5\n0.5\n0.25\n0.75\ngrunge-02.jpg\n125\n125\n125\n255\n170\n130\n0\n255\n"
                      "0\n0\n0\n255\n1\n170\n130\n0\n255\n0.5\ngone.png",
                      {}, "border gone.png not found: none used"},
        OddRecordCase{"LinesPastTheRecordIgnored", "tintaglow", kPlainRecord + "\n" + std::string(70000, 'x') + "\n9\n",
                      {"--strength", "0.3"}, nullptr},
        OddRecordCase{"NameLineTakenWhole", "tintaglow",
                      std::string("0.5\n1\n0.5\n0.5\n0.25\n0.9\ngrunge-02.jpg\0junk", 41),
                      {"--background", "none"}, "warning: texture grunge-02.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, APresetSavedFromOptionsRendersLikeTheOptions) {
    writePhoto("p.png", 64, 48);
    // The same list goes to save-preset and to the direct render, so the two cannot drift apart.
    const std::vector<std::string> look = {"--strength", "0.9",      "--paper-age",
                                           "0.8",        "--border", "oval-cameo.png"};
    std::vector<std::string> save = {"save-preset", "--effect",         "antique",
                                     "Cameo",       "--thumbnail-from", "p.png"};
    save.insert(save.end(), look.begin(), look.end());
    CliResult r = run(save);
    ASSERT_EQ(r.status, 0) << r.err;
    // The folder carries the effect's display name, not the word given to --effect, and lies below
    // the test's own data folder.
    const std::string folder = path("data/Tintaglow/EffectPresets/Antique Photo");
    EXPECT_TRUE(sx::FileExists(folder + "/Cameo.pre"));
    // The decoded image belongs to the caller, so it is held in a unique_ptr.
    std::unique_ptr<sx::ImageRgbaBytes> thumb(sx::DecodeImageFile(folder + "/Cameo.jpg"));
    ASSERT_TRUE(thumb);
    // The thumbnail has a width of its own: the photograph it is made from is only 64 pixels wide.
    EXPECT_EQ(thumb->width, 200);

    r = run({"presets", "--effect", "antique"});
    EXPECT_EQ(r.status, 0);
    // The line break in the search shows that the preset is listed by its name alone, without
    // ".pre".
    EXPECT_NE(r.out.find("Cameo\n"), std::string::npos) << r.out;

    ASSERT_EQ(run({"render", "--effect", "antique", "--preset", "Cameo", "p.png", "-o", "preset.png"}).status,
              0);
    std::vector<std::string> direct = {"render", "--effect", "antique", "p.png", "-o", "direct.png"};
    direct.insert(direct.end(), look.begin(), look.end());
    ASSERT_EQ(run(direct).status, 0);
    // The values went through the preset file and back, so any rounding on the way that changed
    // the render would show here.
    EXPECT_EQ(bytes("preset.png"), bytes("direct.png"));

    // Saving again under that name needs --overwrite.
    r = run({"save-preset", "--effect", "antique", "Cameo"});
    // Status 1, not 2: the command is well formed but cannot be carried out.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(run({"save-preset", "--effect", "antique", "Cameo", "--overwrite"}).status, 0);
}

TEST_F(CliTest, APresetNameIsRefusedWithTheStoragesReason) {
    // A preset's name becomes a file name, so one with a slash in it could lead out of the
    // effect's folder.
    const CliResult r = run({"save-preset", "--effect", "tintaglow", "../escape"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot contain \"/\""), std::string::npos) << r.err;
    EXPECT_FALSE(sx::FileExists(path("data/Tintaglow/escape.pre")));
}

struct SettingsFailureCase {
    const char* name;
    std::vector<std::string> options;
    const char* named; // the message names it
};

// Test names carry the case; this keeps ctest's listing readable too.
inline void PrintTo(const SettingsFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsFailureTest : public CliTest, public ::testing::WithParamInterface<SettingsFailureCase> {};

// These commands are well formed, but a file they name cannot be used, hence status 1 where
// UsageTest expects 2.
TEST_P(SettingsFailureTest, RendersNothingAndSaysWhy) {
    writePhoto("p.png", 64, 48);
    // 2 << 20 is 2097152 bytes of empty lines. It exists in each case but is read only by
    // RecordTooLarge.
    ASSERT_TRUE(sx::WriteFileAtomically(path("huge.pre"), std::string(2 << 20, '\n')));
    std::vector<std::string> args = {"render", "p.png", "-o", "out.png"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const CliResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
    // One line means that no batch summary follows: the run stops at its settings, before it
    // starts on a photograph.
    EXPECT_EQ(CountLines(r.err), 1u) << r.err;
    EXPECT_FALSE(sx::FileExists(path("out.png")));
}

// The "./" makes the border a path to a file, and a missing file is a failure with status 1. A
// bare name is looked up among the known borders instead, and an unknown one is a usage error, as
// UnknownBorder in UsageTest shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFailureTest,
    ::testing::Values(SettingsFailureCase{"MissingRecord", {"--record", "none.pre"}, "none.pre"},
                      SettingsFailureCase{"RecordTooLarge", {"--record", "huge.pre"}, "huge.pre"},
                      SettingsFailureCase{
                          "UnreadableBorderFile", {"--border", "./nothing.png"}, "nothing.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// The last member has a default, so a case may leave it out; then the message only has to be
// there, whatever it says.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* said = nullptr; // the message names it
};

// Test names carry the case; this keeps ctest's listing readable too.
inline void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

// Runs one wrong command line and expects status 2. Both photographs exist, so a missing input
// cannot be the cause; the second is needed by OneOutputForTwo.
TEST_P(UsageTest, ExitsWithTwoAndWritesNothing) {
    writePhoto("p.png", 64, 48);
    writePhoto("q.png", 64, 48);
    const CliResult r = run(GetParam().args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(r.err.empty());
    if (GetParam().said) {
        EXPECT_NE(r.err.find(GetParam().said), std::string::npos) << r.err;
    }
    // The cases use only these three destinations: out.png, the folder out, and a preset called
    // Name. A new case that writes elsewhere needs its own check here.
    EXPECT_FALSE(sx::FileExists(path("out.png")));
    EXPECT_FALSE(sx::FileExists(path("out")));
    EXPECT_FALSE(sx::FileExists(path("data/Tintaglow/EffectPresets/Antique Photo/Name.pre")));
}

// Some cases depend on context. OtherEffectsOption is refused because --paper-age belongs to
// antique while render defaults to tintaglow. FormatWithOutput is refused because the format of -o
// follows from its extension. UnknownBorder names an image that does exist, but as a texture.
// BadColour has five digits where a colour has six, or eight with its opacity.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageTest,
    ::testing::Values(
        UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"paint"}},
        UsageCase{"UnknownOption", {"render", "p.png", "-o", "out.png", "--sparkle"}},
        UsageCase{"NoInput", {"render", "-o", "out.png"}}, UsageCase{"NoOutput", {"render", "p.png"}},
        UsageCase{"BothOutputs", {"render", "p.png", "-o", "out.png", "--out-dir", "out"}},
        UsageCase{"OneOutputForTwo", {"render", "p.png", "q.png", "-o", "out.png"}},
        UsageCase{"OutputExtension", {"render", "p.png", "-o", "out.gif"}},
        UsageCase{"FormatWithOutput", {"render", "p.png", "-o", "out.png", "--format", "jpg"}},
        UsageCase{"UnknownFormat", {"render", "p.png", "--out-dir", "out", "--format", "bmp"}},
        UsageCase{"OutOfRange", {"render", "p.png", "-o", "out.png", "--strength", "1.5"}},
        UsageCase{"NotANumber", {"render", "p.png", "-o", "out.png", "--image-fade", "half"}},
        UsageCase{"BadColour", {"render", "p.png", "-o", "out.png", "--age-color", "#12345"}},
        UsageCase{"OtherEffectsOption", {"render", "p.png", "-o", "out.png", "--paper-age", "0.5"}},
        UsageCase{"UnknownEffect", {"render", "p.png", "-o", "out.png", "--effect", "sepia"}},
        UsageCase{"PresetAndRecord", {"render", "p.png", "-o", "out.png", "--preset", "a", "--record", "b"}},
        UsageCase{"NoJobs", {"render", "p.png", "--out-dir", "out", "--jobs", "0"}},
        UsageCase{"MissingValue", {"render", "p.png", "-o"}},
        UsageCase{"SavePresetWithoutEffect", {"save-preset", "Name"}},
        // Names given on the command line that do not exist, as unknown options are.
        UsageCase{"UnknownTexture", {"render", "p.png", "-o", "out.png", "--background", "nope.png"}, "nope.png"},
        UsageCase{"UnknownBorder", {"render", "p.png", "-o", "out.png", "--border", "parchment.jpg"}, "parchment.jpg"},
        UsageCase{"UnknownPreset", {"render", "p.png", "-o", "out.png", "--preset", "Nowhere"}, "Nowhere"},
        UsageCase{"SavePresetUnknownBorder", {"save-preset", "--effect", "antique", "Name", "--border", "nope"},
                  "nope"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, HelpIsThereForTheProgramAndEachCommand) {
    CliResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("save-preset"), std::string::npos);
    // A command added to the program has to be added to this list, or its help goes untested.
    for (const char* command : {"render", "info", "presets", "textures", "borders", "save-preset"}) {
        r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find(std::string("tintaglow-cli ") + command), std::string::npos) << command;
    }
    // The parameter options come from the effects' parameter table.
    r = run({"render", "--help"});
    for (const char* option : {"--fade-out", "--paper-age-color", "--merge-style", "--border"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // --effect has a default where the program gives it one.
    EXPECT_NE(r.out.find("the effect (default tintaglow)"), std::string::npos);
    // save-preset has no default effect, so its help must say that one is required; the default
    // belongs to render alone.
    r = run({"save-preset", "--help"});
    EXPECT_EQ(r.out.find("(default tintaglow)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the preset's effect (required)"), std::string::npos) << r.out;
}

TEST_F(CliTest, TexturesAndBordersListTheBundlesImages) {
    CliResult r = run({"textures"});
    EXPECT_EQ(r.status, 0);
    // The line break after the name shows that it ends its line, with nothing added behind it.
    EXPECT_NE(r.out.find("grunge-02.jpg\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("none"), std::string::npos) << r.out; // "none" is said, not listed
    r = run({"borders"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("rounded-corners.png\n"), std::string::npos) << r.out;
    // The shipped portrait forms are used through their landscape names.
    EXPECT_NE(r.out.find("film-strip.png\n"), std::string::npos) << r.out;
    // A portrait form listed here would offer a second name for a border that is already reached
    // through its landscape one.
    EXPECT_EQ(r.out.find(".portrait."), std::string::npos) << r.out;
}

} // namespace
