// SPDX-License-Identifier: GPL-3.0-or-later
// Preset records of both effects: what is written, and how every record
// form reads back.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "Log.h"
#include "Tintaglow.h"

#include <climits>

namespace {

// Checks the text records in which both effects save their settings, one value per line. A typical
// test saves an effect, splits the text, alters or cuts lines by index, loads them and compares
// the settings. Both effects start alike: numbers at 0 to 5, the background name at 6, the age
// colour at 7 to 10, the paper colour at 15 to 18 and the merge style at 19. Tintaglow ends with
// the border name at 20, while Antique has its paper age colour at 20 to 23, the paper age at 24
// and the border name at 25.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        // On the last piece end is npos, and substr clips the huge count to the rest of the text.
        // Text ending in a newline therefore yields a final empty line: "a\n" gives "a" and "".
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// n must not exceed lines.size(), since the end iterator is not checked.
std::vector<std::string> firstLines(const std::vector<std::string>& lines, size_t n) {
    return std::vector<std::string>(lines.begin(), lines.begin() + long(n));
}

using Records = HeadlessFixture;

TEST_F(Records, DefaultRecordsLineByLine) {
    Tintaglow tintaglow;
    Antique antique;
    EXPECT_EQ(
        tintaglow.getEffectPresetForSave(),
        "0.5\n1\n0.5\n0.5\n0.25\n0.9\ngrunge-02.jpg\n170\n130\n0\n255\n170\n130\n0\n255\n0\n0\n0\n255\n0\n");
    EXPECT_EQ(antique.getEffectPresetForSave(),
              "0.5\n1\n0.5\n0.5\n0.25\n0.75\ngrunge-02.jpg\n125\n125\n125\n255\n"
              "170\n130\n0\n255\n0\n0\n0\n255\n1\n170\n130\n0\n255\n0.5\n");
    EXPECT_EQ(splitLines(tintaglow.getEffectPresetForSave()).size(), 21u);
    EXPECT_EQ(splitLines(antique.getEffectPresetForSave()).size(), 26u);
}

// Every field changed, saved, reset, and read back.
TEST_F(Records, SaveThenLoadRestoresEveryField) {
    // The fields get values that differ from one another, so two lines swapped between saving and
    // loading would show.
    Antique a;
    a.settings.strength = 0.1f;
    a.settings.paperStrength = 0.2f;
    a.settings.textureStrength = 0.3f;
    a.settings.imageFadeOut = 0.4f;
    a.settings.outlineStrength = 0.6f;
    a.settings.imageFade = 0.7f;
    a.settings.backGroundFileName = "paper.png";
    a.settings.ageColor = sx::Rgba(1, 2, 3, 4);
    a.settings.paperColorUnused = sx::Rgba(5, 6, 7, 8);
    a.settings.paperColor = sx::Rgba(9, 10, 11, 12);
    a.settings.mergeStyle = 3;
    a.settings.paperAgeColor = sx::Rgba(13, 14, 15, 16);
    a.settings.paperAge = 0.123456f;
    a.settings.borderFileName = "frame.png";
    const std::string record = a.getEffectPresetForSave();

    Antique b;
    b.loadEffectPresetData(splitLines(record));
    // Comparing the whole text also covers the fields that are not checked one by one below.
    EXPECT_EQ(b.getEffectPresetForSave(), record);
    EXPECT_EQ(b.settings.ageColor, sx::Rgba(1, 2, 3, 4));
    EXPECT_EQ(b.settings.paperAgeColor, sx::Rgba(13, 14, 15, 16));
    // Exact equality: the written decimal text must read back as the same float.
    EXPECT_EQ(b.settings.paperAge, 0.123456f);
    EXPECT_EQ(b.settings.mergeStyle, 3);
    EXPECT_EQ(b.settings.borderFileName.value(), "frame.png");
}

TEST_F(Records, SavingAfterAResetReproducesEveryDefault) {
    Tintaglow t;
    t.settings.strength = 0.8f;
    t.settings.imageFade = 0.1f;
    t.resetData();
    t.loadEffectPresetData(splitLines(t.getEffectPresetForSave()));
    EXPECT_EQ(t.settings.imageFade, 0.9f);
    EXPECT_EQ(t.settings.strength, 0.5f);
    EXPECT_EQ(t.settings.mergeStyle, 0);
    // The constructor takes alpha first, while a record lists red, green, blue, alpha: 170, 130,
    // 0, 255.
    EXPECT_EQ(t.settings.ageColor, sx::Rgba(255, 170, 130, 0));
    EXPECT_EQ(t.settings.backGroundFileName.value(), "grunge-02.jpg");
    EXPECT_EQ(t.settings.borderFileName.value(), ""); // an empty line is the empty name, as written

    Antique a;
    a.settings.mergeStyle = 0;
    a.settings.paperAge = 0.9f;
    a.resetData();
    a.loadEffectPresetData(splitLines(a.getEffectPresetForSave()));
    EXPECT_EQ(a.settings.mergeStyle, 1);
    EXPECT_EQ(a.settings.paperAge, 0.5f);
    EXPECT_EQ(a.settings.imageFade, 0.75f);
    EXPECT_EQ(a.settings.ageColor, sx::Rgba(255, 125, 125, 125));
    EXPECT_EQ(a.settings.paperAgeColor, sx::Rgba(255, 170, 130, 0));
}

// Tintaglow's shorter record forms, cut from a full record whose paper
// colour is (200, 201, 202, 203), merge style 2 and border "frame.png".
struct FormCase {
    // Doubles as the test's name suffix, so it may hold only letters and digits.
    const char* name;
    // How many lines of the full record are kept, counted from the start.
    size_t lines;
    bool paperColorRead;
    // The value expected after loading; 0, the default, when the form ends before the merge style
    // line.
    int mergeStyle;
    bool hasBorder;
};

class TintaglowRecordForms : public HeadlessFixture, public ::testing::WithParamInterface<FormCase> {};

TEST_P(TintaglowRecordForms, ReadWhatTheFormCarries) {
    Tintaglow source;
    source.settings.paperColor = sx::Rgba(203, 200, 201, 202);
    source.settings.mergeStyle = 2;
    source.settings.borderFileName = "frame.png";
    const auto full = splitLines(source.getEffectPresetForSave());
    ASSERT_EQ(full.size(), 21u);

    Tintaglow t;
    t.settings.paperColor = sx::Rgba(1, 2, 3, 4); // kept when the record has none
    t.settings.borderFileName = "old.png";
    // Neither the default 0 nor the record's 2, so a merge style left over from before the load
    // would be noticed.
    t.settings.mergeStyle = 5;
    t.setDelegate(delegate.get());
    t.loadEffectPresetData(firstLines(full, GetParam().lines));
    EXPECT_EQ(t.settings.paperColor,
              GetParam().paperColorRead ? sx::Rgba(203, 200, 201, 202) : sx::Rgba(1, 2, 3, 4));
    EXPECT_EQ(t.settings.mergeStyle, GetParam().mergeStyle);
    // A form without a border line clears "old.png" instead of keeping it, unlike the paper
    // colour.
    EXPECT_EQ(t.settings.borderFileName.has_value(), GetParam().hasBorder);
    // One load makes the effect active and then closes the controls, once each and in this order,
    // for short forms as well.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"setActiveEffect", "closeControls"}));
}

INSTANTIATE_TEST_SUITE_P(Forms, TintaglowRecordForms,
                         ::testing::Values(FormCase{"Lines15KeepPaperColourDropMergeAndBorder", 15, false, 0,
                                                    false},
                                           FormCase{"Lines19SetPaperColourNoMergeStyle", 19, true, 0, false},
                                           FormCase{"Lines20SetMergeStyleNoBorder", 20, true, 2, false},
                                           FormCase{"Lines21Complete", 21, true, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Records, ColourLinesKeepTheirLow8Bits) {
    Tintaglow t;
    auto lines = splitLines(t.getEffectPresetForSave());
    lines[7] = "256";
    lines[8] = "-1";
    lines[9] = "99999999999"; // saturates, then low 8 bits
    lines[10] = "junk";
    t.loadEffectPresetData(lines);
    EXPECT_EQ(t.settings.ageColor, sx::Rgba(0, 0, 255, 255));
}

TEST_F(Records, NumbersReadStrictlyAndBounded) {
    Antique a;
    auto lines = splitLines(a.getEffectPresetForSave());
    // "nan" and "inf" must read as 0, so that no later arithmetic meets a value that is not
    // finite.
    lines[0] = "nan";
    lines[1] = "inf";
    // Hexadecimal is not accepted: the result is 0, where strtof would give 8.
    lines[2] = "0x1p3";
    // Finite but too large, so it is limited to 1e6.
    lines[3] = "1e30";
    // A leading space is skipped and reading stops after the number, which gives 0.3.
    lines[4] = " 0.3 trailing";
    // Too low for an int, so the merge style saturates at INT_MIN instead of wrapping.
    lines[19] = "-99999999999";
    a.loadEffectPresetData(lines);
    EXPECT_EQ(a.settings.strength, 0.0f);
    EXPECT_EQ(a.settings.paperStrength, 0.0f);
    EXPECT_EQ(a.settings.textureStrength, 0.0f);
    EXPECT_EQ(a.settings.imageFadeOut, 1e6f);
    EXPECT_EQ(a.settings.outlineStrength, 0.3f);
    EXPECT_EQ(a.settings.mergeStyle, INT_MIN);
}

TEST_F(Records, AnEmptyBackgroundLineIsAnEmptyNameWrittenBackEmpty) {
    Tintaglow t;
    auto lines = splitLines(t.getEffectPresetForSave());
    lines[6] = "";
    t.loadEffectPresetData(lines);
    // An empty line sets a name that is present but empty, which differs from no name; no picture
    // is loaded for it.
    ASSERT_TRUE(t.settings.backGroundFileName.has_value());
    EXPECT_EQ(*t.settings.backGroundFileName, "");
    EXPECT_EQ(t.backgroundImage, nullptr);
    EXPECT_EQ(splitLines(t.getEffectPresetForSave())[6], "");
}

// Records shorter than any complete form: the lines present are read, the
// rest take their defaults, nothing past the end is touched.
TEST_F(Records, ShortRecordsReadWhatIsThereAndDefaultTheRest) {
    Tintaglow t;
    // Old values that must not survive: fields beyond the record's two lines have to come back as
    // defaults, not as these.
    t.settings.strength = 0.9f;
    t.settings.imageFade = 0.1f;
    t.settings.ageColor = sx::Rgba(1, 1, 1, 1);
    t.loadEffectPresetData({"0.3", "0.4"});
    EXPECT_EQ(t.settings.strength, 0.3f);
    EXPECT_EQ(t.settings.paperStrength, 0.4f);
    EXPECT_EQ(t.settings.imageFade, 0.9f);
    EXPECT_EQ(t.settings.ageColor, sx::Rgba(255, 170, 130, 0));
    EXPECT_EQ(t.settings.backGroundFileName.value(), "grunge-02.jpg");
    EXPECT_EQ(t.settings.mergeStyle, 0);

    Antique a;
    a.settings.mergeStyle = 0;
    a.settings.paperAge = 0.9f;
    a.settings.borderFileName = "frame.png";
    auto lines = splitLines(a.getEffectPresetForSave());
    lines.resize(9); // ends inside ageColor: red and green read, blue and alpha default
    lines[7] = "10";
    lines[8] = "20";
    a.loadEffectPresetData(lines);
    EXPECT_EQ(a.settings.ageColor, sx::Rgba(255, 10, 20, 125));
    EXPECT_EQ(a.settings.mergeStyle, 1);
    EXPECT_EQ(a.settings.paperAge, 0.5f);
    // Cutting the record to nine lines also removed "frame.png", and the load clears the border
    // the effect still held.
    EXPECT_FALSE(a.settings.borderFileName);
}

TEST_F(Records, Antique25LinesSetsEverythingButTheBorder) {
    Antique a;
    a.settings.paperAge = 0.7f;
    a.settings.borderFileName = "frame.png";
    const auto lines = splitLines(a.getEffectPresetForSave());
    // Starts with a border of its own, so the last check tells a cleared border from one never
    // set.
    Antique b;
    b.settings.borderFileName = "other.png";
    // Index 24, the paper age, is the last line kept; only the border line is cut.
    b.loadEffectPresetData(firstLines(lines, 25));
    EXPECT_EQ(b.settings.paperAge, 0.7f);
    EXPECT_FALSE(b.settings.borderFileName);
}

TEST_F(Records, NoLinesResetsAndStillReRenders) {
    for (int which = 0; which < 2; ++which) {
        std::unique_ptr<AgedPhotoEffect> effect;
        if (which == 0)
            effect = std::make_unique<Tintaglow>();
        else
            effect = std::make_unique<Antique>();
        effect->setDelegate(delegate.get());
        effect->settings.strength = 0.9f;
        effect->settings.borderFileName = "frame.png";
        // An empty record acts as a reset: the strength returns to 0.5 and the border is removed.
        effect->loadEffectPresetData({});
        EXPECT_EQ(effect->settings.strength, 0.5f);
        EXPECT_FALSE(effect->settings.borderFileName);
    }
    // Both effects report to the same delegate, so its log holds one pair of calls for each.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"setActiveEffect", "closeControls", "setActiveEffect",
                                                       "closeControls"}));
}

// Reading a record is silent: what it names is for the log, which is off
// unless asked for, and never for the terminal of whoever runs the program.
TEST_F(Records, ReadingARecordWritesNothingToStderr) {
    // The threshold outlives this test, so it is remembered here and put back at the end.
    const TgLogLevel threshold = TgLogThreshold();
    TgSetLogThreshold(TgLogLevel::Off);
    Antique a;
    a.settings.backGroundFileName = "paper.png";
    const std::vector<std::string> lines = splitLines(a.getEffectPresetForSave());
    {
        // The capture covers only the loads in this block. Both records name a background picture,
        // so each load has a file name it could report.
        StderrCapture capture;
        ASSERT_TRUE(capture.capturing());
        Antique b;
        b.loadEffectPresetData(lines);
        Tintaglow t;
        t.loadEffectPresetData(splitLines(t.getEffectPresetForSave()));
        EXPECT_EQ(capture.take(), "");
    }
    TgSetLogThreshold(threshold);
}

} // namespace
