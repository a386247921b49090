// SPDX-License-Identifier: GPL-3.0-or-later
// render carries the photograph's information into every format, --strip
// leaves it out, and information that cannot be read costs nothing.
#include "CliTestSupport.h"
#include "SxSrgbProfile.h"
#include "image/metadata_fixture.h"

namespace {

TEST_F(CliTest, ThePhotographsInformationGoesWithItUnlessStripped) {
    TgWriteCameraJpeg(path("camera.jpg"));
    const struct {
        const char* output;
        bool strip;
    } cases[] = {{"kept.jpg", false},    {"kept.png", false},    {"kept.tif", false},
                 {"stripped.jpg", true}, {"stripped.png", true}, {"stripped.tif", true}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", "camera.jpg", "-o", c.output};
        if (c.strip)
            args.push_back("--strip");
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << c.output << ": " << r.err;
        // Upright, the camera's photograph is as wide as it was stored tall.
        EXPECT_TRUE(c.strip ? TgCarriesNoMetadata(path(c.output))
                            : TgCarriesCameraMetadata(path(c.output), kCameraStoredHeight, kCameraStoredWidth));
        EXPECT_EQ(TgReadFileMetadata(path(c.output)).icc, sx::SrgbIccProfile()) << c.output;
    }
}

TEST_F(CliTest, APhotographWithDamagedInformationStillRenders) {
    TgWriteCameraJpeg(path("camera.jpg"));
    const std::string damaged = TgWithJpegSegment(bytes("camera.jpg"), 0xE1,
                                                  std::string("Exif\0\0II*\0\x08\0\0\0\xFF\xFF\x0F\x01", 16));
    ASSERT_TRUE(sx::WriteFileAtomically(path("damaged.jpg"), damaged));
    const CliResult r = run({"render", "damaged.jpg", "-o", "out.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(decode("out.png"), nullptr);
}

} // namespace
