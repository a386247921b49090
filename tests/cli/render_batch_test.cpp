// SPDX-License-Identifier: GPL-3.0-or-later
// render: batches with failures, refusing to replace files, the preview's
// size, flattening for JPEG, and parallel workers giving the same bytes.
#include "CliTestSupport.h"

namespace {

TEST_F(CliTest, ACorruptPhotoFailsAloneAndIsNamed) {
    writePhoto("good1.png", 64, 48);
    writePhoto("good2.jpg", 48, 64, 1);
    const std::string whole = sx::ReadFile(writePhoto("cut.jpg", 64, 48, 2)).value();
    ASSERT_TRUE(sx::WriteFileAtomically(path("cut.jpg"), whole.substr(0, whole.size() / 2)));

    // Files that look like temporary files of cut.jpg's output - the user's
    // own, or another run's still being written: never this run's to remove.
    ASSERT_TRUE(sx::CreateDirectory(path("out")));
    const char* const lookalikes[] = {".cut.jpg.Ab12Cd.jpg", "..cut.jpg.Ab12Cd.jpg.tmp-Xy34Zw", ".cut.jpg.tmp-Qr56St",
                                      ".cut.jpg.notes"};
    for (const char* name : lookalikes)
        ASSERT_TRUE(sx::WriteFileAtomically(path(std::string("out/") + name), std::string("partial")));

    const CliResult r =
        run({"render", "good1.png", "cut.jpg", "good2.jpg", "--out-dir", "out", "--jobs", "2"});
    EXPECT_EQ(r.status, 1);
    ASSERT_NE(decode("out/good1.png"), nullptr);
    ASSERT_NE(decode("out/good2.jpg"), nullptr);
    EXPECT_FALSE(sx::FileExists(path("out/cut.jpg")));
    for (const char* name : lookalikes)
        EXPECT_EQ(bytes(std::string("out/") + name), "partial") << name;
    EXPECT_NE(r.err.find("cut.jpg"), std::string::npos) << r.err;
    // One line for the one failure, plus the batch's summary.
    EXPECT_EQ(CountLines(r.err), 2u) << r.err;
    // Standard output lists what was written.
    EXPECT_NE(r.out.find("out/good1.png"), std::string::npos) << r.out;
}

TEST_F(CliTest, AnExistingOutputIsReplacedOnlyWhenAsked) {
    writePhoto("a.png", 64, 48);
    ASSERT_TRUE(sx::WriteFileAtomically(path("old.png"), std::string("keep me")));

    CliResult r = run({"render", "a.png", "-o", "old.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--overwrite"), std::string::npos) << r.err;
    EXPECT_EQ(bytes("old.png"), "keep me");

    r = run({"render", "a.png", "-o", "old.png", "--overwrite"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_NE(decode("old.png"), nullptr);
}

TEST_F(CliTest, AnInputIsNeverReplaced) {
    writePhoto("a.png", 64, 48);
    const std::string original = bytes("a.png");

    // Named directly, through another spelling of the path, and as the
    // output of --out-dir into its own folder.
    const std::string roundabout = "../" + sx::PathLastComponent(root) + "/a.png";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", "a.png", "-o", "a.png", "--overwrite"},
          std::vector<std::string>{"render", "a.png", "-o", roundabout, "--overwrite"},
          std::vector<std::string>{"render", "a.png", "--out-dir", ".", "--overwrite"}}) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 1) << args[3];
        EXPECT_NE(r.err.find("never replaced"), std::string::npos) << r.err;
        EXPECT_EQ(bytes("a.png"), original) << args[3];
    }
}

TEST_F(CliTest, TwoInputsWithOneOutputNameDoNotOverwriteEachOther) {
    writePhoto("a.png", 64, 48);
    ASSERT_TRUE(sx::CreateDirectory(path("other")));
    writePhoto("other/a.jpg", 48, 64);
    const CliResult r =
        run({"render", "a.png", "other/a.jpg", "--out-dir", "out", "--format", "png", "--overwrite"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto first = decode("out/a.png"), second = decode("out/a-2.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->width, 64); // the first input's render keeps the name
    EXPECT_EQ(second->width, 48);
}

// --verbose adds the steps on standard error; standard output stays the
// list of files written.
TEST_F(CliTest, VerboseTellsEachStepOnStandardErrorOnly) {
    writePhoto("p.png", 64, 48);
    const CliResult plain = run({"render", "p.png", "--effect", "antique", "--strength", "0.7", "-o", "plain.jpg"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const CliResult r = run({"render", "--verbose", "p.png", "--effect", "antique", "--strength", "0.7",
                             "--max-size", "32", "-o", "told.jpg"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "told.jpg\n");
    EXPECT_EQ(plain.out, "plain.jpg\n");
    for (const char* said : {"Antique Photo, its defaults --strength 0.7", "p.png: decoded in ",
                             ": PNG, 64 x 48", "p.png: reduced to 32 x 24 in ", "p.png: rendered 32 x 24 in ",
                             "p.png: wrote told.jpg (JPEG quality 100, 4:4:4, "})
        EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
}

struct PreviewCase {
    const char* name;
    int w, h;               // the photograph
    int previewW, previewH; // what --preview writes
};

// Test names carry the case; this keeps ctest's listing readable too.
inline void PrintTo(const PreviewCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewSizeTest : public CliTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewSizeTest, FitsThePhotographInto800By600) {
    const PreviewCase& c = GetParam();
    writePhoto("p.png", c.w, c.h);
    const CliResult r = run({"render", "p.png", "--preview", "-o", "preview.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto preview = decode("preview.png");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width, c.previewW);
    EXPECT_EQ(preview->height, c.previewH);

    ASSERT_EQ(run({"render", "p.png", "-o", "full.png"}).status, 0);
    const auto full = decode("full.png");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, c.w);
    EXPECT_EQ(full->height, c.h);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PreviewSizeTest,
                         ::testing::Values(PreviewCase{"Landscape4to3", 64, 48, 800,
                                                       600}, // small photographs are enlarged
                                           PreviewCase{"Portrait3to4", 48, 64, 450, 600}, // the height limits
                                           PreviewCase{"Wide2to1", 100, 50, 800, 400}),   // the width limits
                         [](const auto& info) { return std::string(info.param.name); });

// A border opaque everywhere but its top-left quadrant: the render is cut
// there.
TEST_F(CliTest, JpegIsFlattenedOntoWhiteWhereTheBorderCutsThePicture) {
    writePhoto("p.png", 64, 48);
    sx::ImageRgbaBytes border(16, 12);
    sx::ImageFill(&border, sx::Rgba(255, 40, 40, 40));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            sx::ImageSetPixel(&border, sx::Rgba(0, 0, 0, 0), x, y);
    ASSERT_TRUE(sx::WritePNG(&border, path("frame.png")));

    for (const char* out : {"out.png", "out.jpg", "out.tif"})
        ASSERT_EQ(run({"render", "p.png", "--border", "./frame.png", "-o", out}).status, 0) << out;
    const auto png = decode("out.png"), jpg = decode("out.jpg"), tif = decode("out.tif");
    ASSERT_TRUE(png && jpg && tif);

    EXPECT_EQ(sx::ImageGetPixel(png.get(), 2, 2).alpha, 0);
    EXPECT_EQ(sx::ImageGetPixel(tif.get(), 2, 2).alpha, 0);
    const sx::RgbaBytes corner = sx::ImageGetPixel(jpg.get(), 2, 2);
    EXPECT_EQ(corner.alpha, 255);
    EXPECT_GE(corner.red, 250);
    EXPECT_GE(corner.green, 250);
    EXPECT_GE(corner.blue, 250);
    // Where the picture is opaque, the JPEG holds the render itself.
    const sx::RgbaBytes inside = sx::ImageGetPixel(png.get(), 48, 36),
                        inJpeg = sx::ImageGetPixel(jpg.get(), 48, 36);
    EXPECT_EQ(inside.alpha, 255);
    EXPECT_NEAR(inJpeg.red, inside.red, 4);
    EXPECT_NEAR(inJpeg.green, inside.green, 4);
    EXPECT_NEAR(inJpeg.blue, inside.blue, 4);
}

TEST_F(CliTest, JpegSpellingsWriteTheSameJpegAsJpg) {
    writePhoto("p.png", 64, 48);
    ASSERT_EQ(run({"render", "p.png", "-o", "ref.jpg"}).status, 0);
    const std::string reference = bytes("ref.jpg");
    ASSERT_FALSE(reference.empty());
    for (const char* out : {"a.jpeg", "b.JPG", "c.JPEG"}) {
        const CliResult r = run({"render", "p.png", "-o", out});
        EXPECT_EQ(r.status, 0) << out << ": " << r.err;
        EXPECT_EQ(bytes(out), reference) << out;
    }
    const CliResult r = run({"render", "p.png", "--out-dir", "out", "--format", "jpeg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes("out/p.jpeg"), reference);
}

// Photographs of different sizes, so each render makes a grain map of its
// own size: parallel jobs must not disturb each other's.
TEST_F(CliTest, ParallelJobsWriteTheSameBytesAsOne) {
    const std::vector<std::string> inputs = {"a.png", "b.jpg", "c.png", "d.tif"};
    writePhoto("a.png", 64, 48, 0);
    writePhoto("b.jpg", 48, 64, 1);
    writePhoto("c.png", 90, 40, 2);
    writePhoto("d.tif", 33, 77, 3);
    for (const char* jobs : {"1", "2"}) {
        std::vector<std::string> args = {"render",
                                         "--effect",
                                         "antique",
                                         "--border",
                                         "rounded-corners.png",
                                         "--jobs",
                                         jobs,
                                         "--out-dir",
                                         std::string("out") + jobs};
        args.insert(args.end(), inputs.begin(), inputs.end());
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* name : {"a.png", "b.jpg", "c.png", "d.tif"}) {
        const std::string one = bytes(std::string("out1/") + name);
        EXPECT_FALSE(one.empty()) << name;
        EXPECT_EQ(one, bytes(std::string("out2/") + name)) << name;
    }
}

} // namespace
