// SPDX-License-Identifier: GPL-3.0-or-later
// render --name: outputs in --out-dir named from a template; templates that
// cannot name a file are refused; inputs that would share a name get
// distinct ones, the same way every run.
#include "CliTestSupport.h"
#include "OutputNames.h"

namespace {

// Checks how render names its outputs in a folder, from the template's fields to the numbers that
// keep equal names apart. Most tests run the binary and look at the files it leaves, while
// DistinctPaths calls TgDistinctPaths directly on lists of paths. The usage cases at the end share
// one body, which expects a refusal before anything is written.
TEST_F(CliTest, TheTemplateNamesEachOutput) {
    writePhoto("a.jpg", 64, 48);
    writePhoto("b.png", 48, 64, 1);
    ASSERT_TRUE(sx::WriteFileAtomically(path("look.pre"), std::string("0.3")));
    // The fields are filled per input: {n} counts from 1 in the order given, {preset} is the
    // record's file name without its extension, and {ext} is jpg for a.jpg and png for b.png.
    CliResult r = run({"render", "a.jpg", "b.png", "--effect", "antique", "--record", "look.pre", "--out-dir",
                       "out", "--name", "{n}-{stem}-{effect}-{preset}.{ext}"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(decode("out/1-a-antique-look.jpg"), nullptr);
    EXPECT_NE(decode("out/2-b-antique-look.png"), nullptr);

    // Without a preset or record, {preset} is "default"; a fixed extension picks the format.
    r = run({"render", "a.jpg", "--out-dir", "out", "--name", "{stem}-old-{preset}.tif"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A direct render to TIFF is the reference: equal bytes show that .tif in the template chose
    // the format, not just the name.
    ASSERT_EQ(run({"render", "a.jpg", "-o", "direct.tif"}).status, 0);
    EXPECT_EQ(bytes("out/a-old-default.tif"), bytes("direct.tif"));
}

TEST(DistinctPaths, LaterDuplicatesTakeTheFirstFreeNumber) {
    struct Case {
        std::vector<std::string> paths, distinct;
    };
    // Results stay in input order, one for each path. In the third case the second a.jpg cannot
    // become a-2.jpg, which the third input holds, so it moves on to a-3.jpg. The number goes
    // before the last extension only, giving a.tar-2.gz, and equal file names in different folders
    // do not clash.
    const Case cases[] = {
        {{"o/a.jpg", "o/b.jpg"}, {"o/a.jpg", "o/b.jpg"}},
        {{"o/a.jpg", "o/a.jpg", "o/a.jpg"}, {"o/a.jpg", "o/a-2.jpg", "o/a-3.jpg"}},
        // A number never takes a name another input has of its own.
        {{"o/a.jpg", "o/a.jpg", "o/a-2.jpg"}, {"o/a.jpg", "o/a-3.jpg", "o/a-2.jpg"}},
        {{"o/a", "o/a"}, {"o/a", "o/a-2"}},
        {{"o/a.tar.gz", "o/a.tar.gz"}, {"o/a.tar.gz", "o/a.tar-2.gz"}},
        {{"o/x/a.png", "o/a.png", "o/x/a.png"}, {"o/x/a.png", "o/a.png", "o/x/a-2.png"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TgDistinctPaths(c.paths), c.distinct) << c.paths.size() << " " << c.paths.back();
}

// Two folders with a photo.jpg each and a photo-2.jpg: three outputs, each
// named the same way on every run.
TEST_F(CliTest, InputsThatWouldShareANameGetDistinctOnes) {
    for (const char* folder : {"x", "y", "z"})
        ASSERT_TRUE(sx::CreateDirectory(path(folder)));
    writePhoto("x/photo.jpg", 64, 48);
    writePhoto("y/photo.jpg", 48, 64);
    writePhoto("z/photo-2.jpg", 40, 30);
    // The second pass finds the first one's files already there. With --overwrite they are
    // replaced under the same names, and two jobs at once must not change which input gets which
    // name.
    for (int pass = 0; pass < 2; ++pass) {
        const CliResult r = run({"render", "x/photo.jpg", "y/photo.jpg", "z/photo-2.jpg", "--out-dir", "out",
                                 "--overwrite", "--jobs", "2"});
        ASSERT_EQ(r.status, 0) << r.err;
        // The three photographs have different widths, so 64, 48 and 40 tell which input each
        // output came from. The one from y becomes photo-3.jpg because z already has photo-2.jpg.
        const auto first = decode("out/photo.jpg"), second = decode("out/photo-3.jpg"),
                   third = decode("out/photo-2.jpg");
        ASSERT_TRUE(first && second && third);
        EXPECT_EQ(first->width, 64);
        EXPECT_EQ(second->width, 48);
        EXPECT_EQ(third->width, 40);
    }
}

// The said text is a fragment that must appear in the message, enough to show that the refusal is
// for the expected reason.
struct NameUsageCase {
    const char* name;
    std::vector<std::string> options;
    const char* said;
};

inline void PrintTo(const NameUsageCase& c, std::ostream* os) {
    *os << c.name;
}

class NameUsageTest : public CliTest, public ::testing::WithParamInterface<NameUsageCase> {};

TEST_P(NameUsageTest, ExitsWithTwoAndWritesNothing) {
    writePhoto("p.png", 64, 48);
    std::vector<std::string> args = {"render", "p.png"};
    // Each case brings its own destination, a folder or a single file, which is why the test looks
    // for both out and out.png afterwards.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const CliResult r = run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().said), std::string::npos) << r.err;
    EXPECT_FALSE(sx::FileExists(path("out")));
    EXPECT_FALSE(sx::FileExists(path("out.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameUsageTest,
    ::testing::Values(
        NameUsageCase{"UnknownField", {"--out-dir", "out", "--name", "{stem}-{size}.{ext}"}, "{size}"},
        NameUsageCase{"UnclosedField", {"--out-dir", "out", "--name", "{stem.{ext}"}, "without"},
        NameUsageCase{"Slash", {"--out-dir", "out", "--name", "old/{stem}.{ext}"}, "/"},
        NameUsageCase{"Empty", {"--out-dir", "out", "--name", ""}, "empty"},
        NameUsageCase{"Dot", {"--out-dir", "out", "--name", "."}, "not a file name"},
        NameUsageCase{"NoImageExtension", {"--out-dir", "out", "--name", "{stem}"}, "extension"},
        NameUsageCase{
            "AgainstFormat", {"--out-dir", "out", "--name", "{stem}.png", "--format", "jpg"}, "--format jpg"},
        NameUsageCase{"WithOutputFile", {"-o", "out.png", "--name", "{stem}.{ext}"}, "--out-dir"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
