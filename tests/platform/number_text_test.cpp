// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Tables of text and expected value pin down the two readers of a leading number, and a list of
// direct checks pins down the formatter. A table row holds a test name, the input and the exact
// result, and GoogleTest turns it into a test of its own. The last loop joins the two halves: what
// TgFormatFloat writes goes back through TgReadLeadingFloat and must give the same float.
struct FloatCase {
    // Becomes the end of the test's name, so it has to be unique within the table and free of
    // spaces and punctuation.
    const char* name;
    const char* text;
    float expected;
};

class ReadLeadingFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ReadLeadingFloat, ReadsTheLongestLeadingDecimalNumber) {
    // An exact comparison, not one with a tolerance: the midpoint rows differ from a wrong answer
    // by a single float step. Zero and minus zero count as equal here.
    EXPECT_EQ(TgReadLeadingFloat(GetParam().text), GetParam().expected) << GetParam().text;
}

// Numbers beyond a million either way are held at that limit, so 1e30 gives 1e6 and -5e6 gives
// -1e6, while infinity spelled as a word gives 0. An exponent mark without digits is left in the
// tail, so "3e" is 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLeadingFloat,
    ::testing::Values(
        FloatCase{"Plain", "0.9", 0.9f}, FloatCase{"Integer", "1", 1.0f},
        FloatCase{"LeadingSpaceAndJunk", " \t0.25abc", 0.25f}, // white space skipped, tail ignored
        FloatCase{"Exponent", "2.5e-1", 0.25f}, FloatCase{"DanglingExponent", "3e", 3.0f},
        FloatCase{"BareFraction", ".5", 0.5f}, FloatCase{"TrailingPoint", "7.", 7.0f},
        FloatCase{"Negative", "-0.5", -0.5f}, FloatCase{"PlusSign", "+2", 2.0f}, FloatCase{"Empty", "", 0.0f},
        FloatCase{"NotANumber", "abc", 0.0f}, FloatCase{"SignOnly", "-", 0.0f},
        FloatCase{"PointOnly", ".", 0.0f}, FloatCase{"Nan", "nan", 0.0f}, FloatCase{"Inf", "inf", 0.0f},
        FloatCase{"Infinity", "-Infinity", 0.0f}, FloatCase{"Hex", "0x10", 0.0f}, // reads the leading 0
        FloatCase{"Huge", "1e30", 1e6f}, FloatCase{"HugeNegative", "-5e6", -1e6f},
        FloatCase{"BeyondDouble", "1e999", 1e6f}, FloatCase{"TinyUnderflow", "1e-999", 0.0f},
        FloatCase{"CarriageReturn", "0.5\r", 0.5f},
        // Just above the midpoint between the floats 0.5 and 0.50000006: the
        // nearest float is the upper one, though the nearest double is the
        // midpoint itself, which a second rounding sends to 0.5.
        FloatCase{"AboveAMidpoint", "0.5000000298023223876953125001", 0.50000006f},
        FloatCase{"BelowAMidpoint", "0.5000000298023223876953124999", 0.5f},
        FloatCase{"AboveAMidpointNegative", "-0.5000000298023223876953125001", -0.50000006f},
        FloatCase{"BeyondFloat", "1e39", 1e6f}, FloatCase{"BelowTheSmallestFloat", "1e-46", 0.0f},
        FloatCase{"SmallestFloat", "1.401298464324817e-45", 1.401298464324817e-45f}),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return std::string(info.param.name); });

struct IntCase {
    const char* name;
    const char* text;
    int expected;
};

class ReadLeadingInt : public ::testing::TestWithParam<IntCase> {};

// Reading stops at the first character that is no digit, so "12.7" gives 12 without rounding.
// Twenty digits end at INT_MAX or INT_MIN instead of wrapping round, and the rows with the exact
// limits show that those values themselves still read correctly.
TEST_P(ReadLeadingInt, ReadsSignAndDigitsAndSaturates) {
    EXPECT_EQ(TgReadLeadingInt(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLeadingInt,
    ::testing::Values(IntCase{"Plain", "170", 170}, IntCase{"Negative", "-1", -1},
                      IntCase{"FractionDropped", "12.7", 12}, IntCase{"Spaces", "  3x", 3},
                      IntCase{"Empty", "", 0}, IntCase{"Junk", "x1", 0},
                      IntCase{"Overflow", "99999999999999999999", INT_MAX},
                      IntCase{"Underflow", "-99999999999999999999", INT_MIN},
                      IntCase{"Max", "2147483647", INT_MAX}, IntCase{"Min", "-2147483648", INT_MIN}),
    [](const ::testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

TEST(FormatFloat, SevenSignificantDigitsWithoutSuperfluousZeros) {
    EXPECT_EQ(TgFormatFloat(1.0f), "1");
    EXPECT_EQ(TgFormatFloat(0.5f), "0.5");
    EXPECT_EQ(TgFormatFloat(0.9f), "0.9");
    EXPECT_EQ(TgFormatFloat(0.25f), "0.25");
    EXPECT_EQ(TgFormatFloat(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(TgFormatFloat(1234567.0f), "1234567");
    // Eight digits do not fit in seven: 12345678 is rounded to 1.234568 and moves to exponent
    // form, while 1234567 above is still written in full.
    EXPECT_EQ(TgFormatFloat(12345678.0f), "1.234568e+07");
    EXPECT_EQ(TgFormatFloat(0.0001f), "0.0001");
    // The switch at the small end: 0.0001 is still written out, one power of ten lower is not.
    EXPECT_EQ(TgFormatFloat(0.00001f), "1e-05");
    // What is written reads back as the same float for slider values.
    for (float v : {0.9f, 0.75f, 0.123456f, 0.3f})
        EXPECT_EQ(TgReadLeadingFloat(TgFormatFloat(v)), v);
}

} // namespace
