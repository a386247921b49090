// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter table everything else is driven from: its rows must lay
// out each effect's record without gaps or overlaps and bind distinct
// controls and options, and values typed on the command line must land in
// their fields exactly as a record holding the same text would put them.
#include "AgedPhotoParameters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

namespace {

// Counts in uses how many parameters claim each line of an effect's record. The vector's final
// size gives the record's length, a count of 0 marks a gap, and a count of 2 or more marks an
// overlap.
TEST(ParameterTable, RecordLinesTileEachEffectsRecord) {
    for (const EffectKind kind : kEffectKinds) {
        std::vector<int> uses;
        for (const EffectParameter& p : EffectParameters()) {
            if (!p.appliesTo(kind))
                continue;
            // A field's place can differ between the effects, so each row holds one first line per
            // kind, indexed by the enum's number.
            const int first = p.recordLine[int(kind)];
            // Rows may come in any order, so the vector only ever grows. New counters start at 0,
            // which leaves a skipped line visible as a gap.
            if (uses.size() < size_t(first + p.lineCount()))
                uses.resize(size_t(first + p.lineCount()));
            for (int line = first; line < first + p.lineCount(); ++line)
                ++uses[size_t(line)];
        }
        EXPECT_EQ(uses.size(), kind == EffectKind::Tintaglow ? 21u : 26u);
        for (size_t line = 0; line < uses.size(); ++line)
            EXPECT_EQ(uses[line], 1) << "line " << line << " of effect " << int(kind);
    }
}

TEST(ParameterTable, ControlsAndOptionsAreDistinctAndDescribed) {
    std::set<std::string> options;
    for (const EffectParameter& p : EffectParameters()) {
        // A null option means that the parameter cannot be set from the command line; one that has
        // an option also needs a help text and a value name.
        if (p.option) {
            EXPECT_TRUE(options.insert(p.option).second) << p.option;
            EXPECT_NE(std::string(p.help), "") << p.key;
            EXPECT_NE(p.valueName, nullptr) << p.key;
        }
        // Compares addresses, so the lookup must return this very row. Two rows sharing a key
        // could not both pass.
        EXPECT_EQ(FindParameter(EffectKind::Antique, p.key), &p) << p.key; // Antique has every field
    }
    for (const EffectKind kind : kEffectKinds) {
        // A fresh set for each kind, because both panels may use the same control name; only a
        // repeat within one panel is an error.
        std::set<std::string> controls;
        for (const EffectParameter& p : EffectParameters())
            if (p.hasControl(kind)) {
                EXPECT_TRUE(controls.insert(p.control).second) << p.control;
                EXPECT_EQ(FindParameterForControl(kind, p.control), &p);
            }
    }
    // Tintaglow's panel has no merge switch and no paper age.
    EXPECT_EQ(FindParameterForControl(EffectKind::Tintaglow, "mergeStyleSegment"), nullptr);
    EXPECT_EQ(FindParameterForControl(EffectKind::Tintaglow, "paperAgeStrengthSlider"), nullptr);
}

struct TextCase {
    const char* option;
    const char* text;
    const char* reason; // null: accepted
    // Called only for accepted text, so refused cases leave it null.
    AgedPhotoSettings (*expected)(AgedPhotoSettings);
};

class OptionText : public ::testing::TestWithParam<TextCase> {};

TEST_P(OptionText, SetsItsFieldOrSaysWhyNot) {
    const TextCase& c = GetParam();
    const EffectParameter* p = FindParameterForOption(c.option);
    ASSERT_NE(p, nullptr);
    // Antique is used because every option's field applies to it.
    const AgedPhotoSettings before = DefaultSettings(EffectKind::Antique);
    AgedPhotoSettings settings = before;
    std::string reason;
    const bool accepted = SetFromText(*p, settings, c.text, &reason);
    if (c.reason) {
        EXPECT_FALSE(accepted);
        EXPECT_EQ(reason, c.reason);
        // Refused text must leave all the settings as they were, not just the field it was meant
        // for.
        EXPECT_EQ(settings, before);
    } else {
        EXPECT_TRUE(accepted) << reason;
        EXPECT_EQ(settings, c.expected(before));
    }
}

// Text is held to the range 0 to 1, unlike a slider's value, which is stored unclamped.
// Surrounding spaces and a leading plus are accepted, and "nan" is refused as no number. In
// "#0a141e" the pairs are 10, 20 and 30 and the missing alpha becomes 255; the last pair of
// "0A141E80" gives alpha 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionText,
    ::testing::Values(
        TextCase{"strength", " 0.25 ", nullptr, [](AgedPhotoSettings s) { return s.strength = 0.25f, s; }},
        TextCase{"fade-out", "+1", nullptr, [](AgedPhotoSettings s) { return s.imageFadeOut = 1.0f, s; }},
        TextCase{"strength", "1.5", "is outside 0 to 1", nullptr},
        TextCase{"image-fade", "half", "is not a number", nullptr},
        TextCase{"texture-strength", "nan", "is not a number", nullptr},
        TextCase{"merge-style", "1", nullptr, [](AgedPhotoSettings s) { return s.mergeStyle = 1, s; }},
        TextCase{"merge-style", "0.5", "is not a whole number", nullptr},
        TextCase{"merge-style", "2", "is outside 0 to 1", nullptr},
        TextCase{"age-color", "#0a141e", nullptr,
                 [](AgedPhotoSettings s) { return s.ageColor = sx::Rgba(255, 10, 20, 30), s; }},
        TextCase{"paper-age-color", "0A141E80", nullptr, // the "#" may be left out
                 [](AgedPhotoSettings s) { return s.paperAgeColor = sx::Rgba(128, 10, 20, 30), s; }},
        TextCase{"paper-color", "#12345", "is not a colour #RRGGBB or #RRGGBBAA", nullptr}),
    [](const auto& info) {
        // Options repeat among the cases, so the index keeps the names unique. GoogleTest wants
        // only letters, digits and underscores: case 5, "merge-style", becomes "5_merge_style".
        std::string name = std::to_string(info.index) + "_" + info.param.option;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ParameterTable, SettingsPrintOneKeyValueEachInRecordOrder) {
    std::ostringstream text;
    text << DefaultSettings(EffectKind::Tintaglow);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(text.str().rfind("strength=0.5 paperStrength=1 ", 0), 0u) << text.str();
    EXPECT_NE(text.str().find(" ageColor=#AA8200FF "), std::string::npos) << text.str();
    // A file name that is set is printed in quotes, while an unset one is the bare word none, so a
    // file called "none" would still look different.
    EXPECT_NE(text.str().find(" backGroundFileName=\"grunge-02.jpg\" "), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(" borderFileName=none"), std::string::npos) << text.str();
}

} // namespace
