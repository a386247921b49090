// SPDX-License-Identifier: GPL-3.0-or-later
// render --quality, and --max-size / --width / --height: JPEG quality and
// chroma as asked, the default file unchanged; a photograph reduced first
// renders as a photograph that small would, and is never enlarged.
#include "CliTestSupport.h"
#include "ScaledPhoto.h"
#include "SizeLimit.h"

namespace {

// The luma's sampling factors in a JPEG's frame header: 0x11 when the chroma
// is kept whole (4:4:4), 0x22 when it is halved both ways (4:2:0); 0 when
// there is no frame header.
int lumaSampling(const std::string& jpeg) {
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        if (uint8_t(jpeg[at]) != 0xFF)
            return 0;
        const uint8_t marker = uint8_t(jpeg[at + 1]);
        const size_t length = size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
        if (marker >= 0xC0 && marker <= 0xC2)
            return at + 11 < jpeg.size() ? uint8_t(jpeg[at + 11]) : 0;
        at += 2 + length;
    }
    return 0;
}

TEST_F(CliTest, QualitySetsTheJpegAndItsChroma) {
    writePhoto("p.png", 64, 48);
    ASSERT_EQ(run({"render", "p.png", "-o", "default.jpg"}).status, 0);
    const std::string reference = bytes("default.jpg");
    EXPECT_EQ(lumaSampling(reference), 0x11);
    struct Case {
        const char* quality;
        int sampling;
    };
    for (const Case c : {Case{"100", 0x11}, Case{"90", 0x11}, Case{"89", 0x22}, Case{"30", 0x22}}) {
        const std::string out = std::string("q") + c.quality + ".jpg";
        const CliResult r = run({"render", "p.png", "--quality", c.quality, "-o", out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lumaSampling(bytes(out)), c.sampling) << c.quality;
    }
    // 100 is the default; lower is smaller.
    EXPECT_EQ(bytes("q100.jpg"), reference);
    EXPECT_LT(bytes("q30.jpg").size(), bytes("q89.jpg").size());
    // In a folder it applies to the JPEG outputs alone.
    writePhoto("j.jpg", 48, 64);
    ASSERT_EQ(run({"render", "p.png", "j.jpg", "--out-dir", "out", "--quality", "89"}).status, 0);
    ASSERT_EQ(run({"render", "p.png", "-o", "default.png"}).status, 0);
    EXPECT_EQ(lumaSampling(bytes("out/j.jpg")), 0x22);
    EXPECT_EQ(bytes("out/p.png"), bytes("default.png"));
}

TEST(SizeLimit, FitsWithinEveryLimitGivenAndNeverEnlarges) {
    struct Case {
        TgPixelSize photo;
        TgSizeLimit limit; // longer side, width, height
        TgPixelSize fitted;
    };
    const Case cases[] = {
        {{300, 200}, {120, 0, 0}, {120, 80}},
        {{200, 300}, {120, 0, 0}, {80, 120}},
        {{300, 200}, {0, 150, 0}, {150, 100}},
        {{300, 200}, {0, 0, 50}, {75, 50}},
        {{300, 200}, {0, 150, 50}, {75, 50}},         // the height is the tighter
        {{300, 200}, {0, 100, 90}, {100, 67}},        // the width is; 66.7 rounds up
        {{301, 200}, {0, 100, 0}, {100, 66}},         // 66.4 rounds down
        {{300, 200}, {1000, 1000, 1000}, {300, 200}}, // never enlarged
        {{300, 200}, {300, 300, 200}, {300, 200}},    // limits met exactly
        {{5000, 1}, {100, 0, 0}, {100, 1}},           // a side never goes below one pixel
        {{3, 9000}, {0, 1, 0}, {1, 3000}},
    };
    for (const Case& c : cases) {
        const TgPixelSize got = TgFitWithin(c.photo, c.limit);
        EXPECT_EQ(got.width, c.fitted.width) << c.photo.width << " x " << c.photo.height;
        EXPECT_EQ(got.height, c.fitted.height) << c.photo.width << " x " << c.photo.height;
    }
}

TEST_F(CliTest, AReducedRenderIsTheRenderOfTheReducedPhotograph) {
    writePhoto("big.png", 300, 200);
    // --width and --height: fitted within both (the height is the tighter).
    const CliResult r = run({"render", "--effect", "antique", "--border", "rounded-corners", "big.png",
                             "--width", "200", "--height", "80", "-o", "reduced.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto reduced = decode("reduced.png");
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->width, 120);
    EXPECT_EQ(reduced->height, 80);

    // The same reduction made beforehand, the same render of it.
    const auto photo = decode("big.png");
    ASSERT_NE(photo, nullptr);
    ASSERT_TRUE(sx::WritePNG(TgBoxAverageScaled(*photo, 120, 80).get(), path("small.png")));
    ASSERT_EQ(
        run({"render", "--effect", "antique", "--border", "rounded-corners", "small.png", "-o", "direct.png"})
            .status,
        0);
    EXPECT_FALSE(bytes("reduced.png").empty());
    EXPECT_EQ(bytes("reduced.png"), bytes("direct.png"));

    // A limit the photograph meets already changes nothing at all.
    ASSERT_EQ(run({"render", "big.png", "--max-size", "300", "-o", "same.jpg"}).status, 0);
    ASSERT_EQ(run({"render", "big.png", "-o", "plain.jpg"}).status, 0);
    EXPECT_EQ(bytes("same.jpg"), bytes("plain.jpg"));
}

struct SizeUsageCase {
    const char* name;
    std::vector<std::string> options;
};

inline void PrintTo(const SizeUsageCase& c, std::ostream* os) {
    *os << c.name;
}

class SizeQualityUsageTest : public CliTest, public ::testing::WithParamInterface<SizeUsageCase> {};

TEST_P(SizeQualityUsageTest, ExitsWithTwoAndWritesNothing) {
    writePhoto("p.png", 64, 48);
    std::vector<std::string> args = {"render", "p.png"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const CliResult r = run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(sx::FileExists(path("out.jpg")));
    EXPECT_FALSE(sx::FileExists(path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeQualityUsageTest,
    ::testing::Values(SizeUsageCase{"QualityZero", {"-o", "out.jpg", "--quality", "0"}},
                      SizeUsageCase{"QualityAbove100", {"-o", "out.jpg", "--quality", "101"}},
                      SizeUsageCase{"QualityNotANumber", {"-o", "out.jpg", "--quality", "high"}},
                      SizeUsageCase{"QualityFraction", {"-o", "out.jpg", "--quality", "0.9"}},
                      SizeUsageCase{"QualityForPng", {"-o", "out.png", "--quality", "80"}},
                      SizeUsageCase{"QualityForTiffFolder",
                                    {"--out-dir", "out", "--format", "tif", "--quality", "80"}},
                      SizeUsageCase{"MaxSizeZero", {"-o", "out.jpg", "--max-size", "0"}},
                      SizeUsageCase{"WidthNegative", {"-o", "out.jpg", "--width", "-5"}},
                      SizeUsageCase{"HeightNotANumber", {"-o", "out.jpg", "--height", "tall"}},
                      SizeUsageCase{"SizeWithPreview", {"-o", "out.jpg", "--preview", "--max-size", "100"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
