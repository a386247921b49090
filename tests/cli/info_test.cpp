// SPDX-License-Identifier: GPL-3.0-or-later
// info: what the application sees in a file, or why it cannot open it.
#include "CliTestSupport.h"

namespace {

// Runs the binary's info command and checks its exit status, the descriptions on standard output
// and the refusals on standard error. The first two tests make their own files in the fixture's
// temporary folder, while the parameterised one reads the codec fixtures under the folder named by
// TG_TEST_DATA. Expected text is matched as a substring, so a description may say more than a test
// asks for.
TEST_F(CliTest, InfoTellsFormatSizeProfileAndTransparency) {
    writePhoto("photo.jpg", 64, 48);
    sx::ImageRgbaBytes clear(10, 20);
    sx::ImageFill(&clear, sx::Rgba(100, 10, 20, 30));
    ASSERT_TRUE(sx::WritePNG(&clear, path("clear.png")));

    const CliResult r = run({"info", "photo.jpg", "clear.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Our own files say they are sRGB.
    EXPECT_NE(r.out.find("photo.jpg: JPEG, 64 x 48, colour profile \u201CsRGB built-in\u201D converted to sRGB, opaque\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("clear.png: PNG, 10 x 20, colour profile \u201CsRGB built-in\u201D converted to sRGB, "
                         "has transparency\n"),
              std::string::npos)
        << r.out;
}

TEST_F(CliTest, InfoNamesTheFilesItCannotOpen) {
    writePhoto("photo.png", 64, 48);
    ASSERT_TRUE(sx::WriteFileAtomically(path("notes.jpg"), std::string("not a picture")));
    const CliResult r = run({"info", "notes.jpg", "photo.png", "absent.tif"});
    // One file that cannot be opened is enough for status 1. The good photograph stands between
    // the two bad ones, so its description also shows that a failure does not end the run.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("photo.png: PNG, 64 x 48"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("notes.jpg: cannot be opened: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("absent.tif: cannot be opened: "), std::string::npos) << r.err;
    EXPECT_EQ(CountLines(r.err), 2u) << r.err;
}

// The text in says is looked for in both streams joined, because a case with status 0 is described
// on standard output and one with status 1 is refused on standard error.
struct FixtureCase {
    const char* file; // in the codec fixtures
    int status;
    const char* says;
};

// Test names carry the case; this keeps ctest's listing readable too.
inline void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.file;
}

class InfoFixtureTest : public CliTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(InfoFixtureTest, DescribesTheFile) {
    const char* data = std::getenv("TG_TEST_DATA");
    // Stops here when the variable is unset, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(data, nullptr);
    const CliResult r = run({"info", std::string(data) + "/io/" + GetParam().file});
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_NE((r.out + r.err).find(GetParam().says), std::string::npos) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, InfoFixtureTest,
    ::testing::Values(
        // Stored turned on its side: the size told is the upright one.
        FixtureCase{"orientation-6.jpg", 0, "JPEG, 24 x 16 (turned upright: EXIF orientation 6)"},
        FixtureCase{"icc-linear.jpg", 0, "colour profile \u201CLinear test RGB\u201D converted to sRGB"},
        FixtureCase{"palette-trns.png", 0, "has transparency"},
        FixtureCase{"huge.png", 1, "huge.png: cannot be opened: image is 100000 x 100000 pixels"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so
        // orientation-6.jpg becomes orientation_6_jpg.
        std::string name = info.param.file;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
