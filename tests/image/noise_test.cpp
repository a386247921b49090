// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxNoise.h"
#include "SxNoiseReference.h"
#include "grey_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Expected weights are given before normalising and divided by their sum here, so a case can list
// plain powers of the persistence. The other two lists are indexed by the length of periods and
// must be as long. A failed ASSERT leaves only this helper; the calling test runs on.
void ExpectTables(const sx::NoiseSettings& s, std::vector<int> periods, std::vector<float> frequencies,
                  std::vector<float> rawWeights) {
    float sum = 0;
    for (float w : rawWeights)
        sum += w;
    ASSERT_EQ(s.octaves, int(periods.size()));
    for (size_t i = 0; i < periods.size(); ++i) {
        EXPECT_EQ(s.octavePeriods[i], periods[i]) << i;
        EXPECT_FLOAT_EQ(s.octaveFrequencies[i], frequencies[i]) << i;
        EXPECT_FLOAT_EQ(s.octaveWeights[i], rawWeights[i] / sum) << i;
    }
}

TEST(NoiseSettings, DefaultsGiveResolutionTenTables) {
    sx::NoiseSettings s;
    sx::NoiseSettingsInit(&s, 3);
    EXPECT_EQ(s.seed, 3.0f);
    // Each period is the one before times 1.97, truncated: 10, 19 (19.7), 37 (37.43), 72 (72.89).
    // A frequency is its period over the resolution of 10, so it follows the truncated value, 1.9
    // and not 1.97.
    ExpectTables(s, {10, 19, 37, 72}, {1.0f, 1.9f, 3.7f, 7.2f}, {1.0f, 0.5f, 0.25f, 0.125f});
}

TEST(NoiseSettings, GrainSettingsGiveTheGrainTables) {
    sx::NoiseSettings s;
    sx::NoiseSettingsInit(&s, 0);
    sx::NoiseSetWavelength(&s, 5);
    sx::NoiseSetResolution(&s, 20);
    sx::NoiseSetOctaves(&s, 4.9f); // truncated
    sx::NoiseSetPersistence(&s, 0.75f);
    // The first period is resolution over wavelength, 20 / 5 = 4; then 7 (7.88), 13 (13.79) and 25
    // (25.61), each divided by 20 for its frequency. The raw weights sum to 2.734375, so the first
    // becomes 1 / 2.734375 = 0.365714.
    ExpectTables(s, {4, 7, 13, 25}, {0.2f, 0.35f, 0.65f, 1.25f}, {1.0f, 0.75f, 0.5625f, 0.421875f});
    EXPECT_NEAR(s.octaveWeights[0], 0.365714f, 1e-6f);
}

TEST(NoiseSettings, PeriodBelowTwoIsRaisedAndFrequenciesScaled) {
    sx::NoiseSettings s;
    sx::NoiseSettingsInit(&s, 0);
    sx::NoiseSetWavelength(&s, 10.0f / 1.5f); // q = 1.5: p = 2, k = 0.75
    EXPECT_EQ(s.octavePeriods[0], 2);
    // The factor k undoes the raise from 1.5 to 2: 0.2 * 0.75 = 0.15, which is 1.5 / 10, the
    // frequency asked for.
    EXPECT_FLOAT_EQ(s.octaveFrequencies[0], (2.0f / 10.0f) * 0.75f);
    EXPECT_EQ(s.octavePeriods[1], 3); // int(2 * 1.97) = 3
}

TEST(NoiseSettings, OctavesBeyondTheTablesAreNotWritten) {
    sx::NoiseSettings s;
    sx::NoiseSettingsInit(&s, 0);
    sx::NoiseSetOctaves(&s, 50.0f);
    // The count keeps the requested 50 although the tables end at NoiseMaxOctaves, so a loop over
    // the tables needs that bound as well, as the sum below has.
    EXPECT_EQ(s.octaves, 50);
    float sum = 0;
    for (int i = 0; i < sx::NoiseMaxOctaves; ++i)
        sum += s.octaveWeights[i];
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

TEST(NoiseHash, DependsOnlyOnTheLow16BitsOfTheXor) {
    std::mt19937 gen(7);
    for (int i = 0; i < 2000; ++i) {
        const int a = int(gen()), b = int(gen());
        const int h = sx::NoiseHash(a, b);
        ASSERT_GE(h, 0);
        ASSERT_LE(h, 65535);
        ASSERT_EQ(h, sx::NoiseHash(b, a));
        ASSERT_EQ(h, sx::NoiseHash(a ^ b, 0));
        ASSERT_EQ(h, sx::NoiseHash(a ^ (int(gen()) << 16), b)); // bits above 15 ignored
    }
}

// The standard fixes the output sequence of mt19937, so these tables can be rebuilt here and come
// out the same on every platform.
TEST(NoiseHash, TablesComeFromTheGeneratorSeededWith25) {
    // T0[i], T1[i], T2[i], T3[i] take successive low bytes, index by index.
    std::mt19937 gen(25);
    uint8_t t[4][256];
    for (int i = 0; i < 256; ++i)
        for (auto& table : t)
            table[i] = uint8_t(gen());
    // With b = 0 the xor is k itself, so this loop covers all 65536 possible keys.
    for (int k = 0; k < 65536; ++k) {
        const int lo = k & 0xFF, hi = k >> 8;
        // Tables 0 and 1 make the low byte, tables 2 and 3 the high byte. The bytes promote to int
        // before the multiplication, so the result spans 0 to 65535.
        const int expected = t[1][t[0][hi] ^ lo] + 256 * t[3][hi ^ t[2][lo]];
        ASSERT_EQ(sx::NoiseHash(k, 0), expected) << k;
    }
}

// The cases fill this by position, and swapping scale and detail would still compile.
struct FillCase {
    int width, height, seed;
    float scale, detail;
    const char* name;
};

class NoiseFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(NoiseFill, FastFillEqualsTheReferenceByteForByte) {
    const FillCase c = GetParam();
    sx::ImageGreyBytes fast(c.width, c.height), reference(c.width, c.height);
    FillRandom(&fast, 9); // every byte must be overwritten
    sx::GreyFillNoise(&fast, c.seed, c.scale, c.detail);
    sx::GreyFillNoiseReference(&reference, c.seed, c.scale, c.detail);
    EXPECT_TRUE(SameBytes(fast, reference));
}

INSTANTIATE_TEST_SUITE_P(Sizes, NoiseFill,
                         ::testing::Values(FillCase{64, 48, 0, 6.0f, 64.0f / 2024.0f, "subpixel_cells_skip"},
                                           FillCase{300, 200, 0, 6.0f, 300.0f / 2024.0f, "small_photo"},
                                           FillCase{257, 311, 0, 6.0f, 2.0f, "cells_several_pixels"},
                                           FillCase{200, 150, 5, 6.0f, 1.0f, "other_seed"},
                                           FillCase{120, 90, -3, 2.5f, 7.0f, "negative_seed_large_cells"},
                                           FillCase{1, 97, 0, 6.0f, 0.5f, "one_column"},
                                           FillCase{97, 1, 0, 6.0f, 0.5f, "one_row"}),
                         [](const ::testing::TestParamInfo<FillCase>& i) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(i.param.name);
                         });

TEST(NoiseFill, RepeatsExactlyAndSpreadsOverTheRange) {
    sx::ImageGreyBytes a(400, 300), b(400, 300);
    sx::GreyFillNoise(&a, 0, 6.0f, 400.0f / 2024.0f);
    sx::GreyFillNoise(&b, 0, 6.0f, 400.0f / 2024.0f);
    EXPECT_TRUE(SameBytes(a, b));
    int lo = 255, hi = 0;
    double mean = 0;
    for (size_t i = 0; i < a.byteCount(); ++i) {
        lo = std::min(lo, int(a.data[i]));
        hi = std::max(hi, int(a.data[i]));
        mean += a.data[i];
    }
    mean /= double(a.byteCount());
    EXPECT_LT(lo, 90); // grain, not a flat or saturated map
    EXPECT_GT(hi, 165);
    // 127.5 is the middle of the byte range; a mean from 117.5 to 137.5 passes.
    EXPECT_NEAR(mean, 127.5, 10.0);
}

// Width and height are zero in turn, since either alone leaves no pixels to fill.
TEST(NoiseFill, EmptyMapIsLeftAlone) {
    sx::ImageGreyBytes empty(0, 5), flat(5, 0);
    sx::GreyFillNoise(&empty, 0, 6.0f, 1.0f);
    sx::GreyFillNoise(&flat, 0, 6.0f, 1.0f);
    EXPECT_EQ(empty.byteCount(), 0u);
}

} // namespace
