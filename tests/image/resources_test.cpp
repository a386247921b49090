// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped artwork in the build's resource folder: every picture has the
// size and alpha the effects and the lists rely on, the scrambled ones take
// the loader's second path, and the generator gives the same bytes twice.
#include "SxFiles.h"
#include "SxImage.h"
#include "SxImageResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ResourceDir() {
    const char* dir = std::getenv("TINTAGLOW_RESOURCES");
    return dir ? dir : "";
}

struct Decoded {
    std::unique_ptr<sx::ImageRgbaBytes> img;
    bool scrambled = false; // the file's bytes are shifted: only the loader's second attempt decodes them
    int w() const { return img->width; }
    int h() const { return img->height; }
    uint8_t alpha(int x, int y) const { return img->pixels[size_t(y) * img->width + x].alpha; }
};

// Through the application's own resource loader, which also undoes the scramble.
bool Load(const std::string& path, Decoded& out) {
    out.img.reset(sx::LoadImageResource(path));
    if (!out.img)
        return false;
    const auto bytes = sx::ReadFile(path);
    static const char kPng[] = "\x89PNG";
    static const char kJpeg[] = "\xFF\xD8\xFF";
    out.scrambled =
        bytes && bytes->size() > 4 && bytes->compare(0, 4, kPng) != 0 && bytes->compare(0, 3, kJpeg) != 0;
    return true;
}

enum class Alpha {
    Opaque,      // 255 everywhere
    CutEdges,    // opaque centre, transparent corner
    CutAndFaded, // as CutEdges, and partly transparent pixels besides the anti-aliasing
    Shaped,      // small picture with transparent corners and an opaque centre
    Holes,       // opaque centre and corners, holes cut inside (film perforations)
};

struct Expected {
    const char* folder;
    const char* name;
    int w;
    int h;
    Alpha alpha;
    bool scrambled;
};

std::ostream& operator<<(std::ostream& os, const Expected& e) {
    return os << e.folder << "/" << e.name;
}

constexpr Expected kResources[] = {
    {"Overlays", "0a-none.png", 240, 180, Alpha::Opaque, false},
    {"Overlays", "cardboard.jpg", 2400, 1800, Alpha::Opaque, true},
    {"Overlays", "coffee-stains.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "crackle.jpg", 2400, 1800, Alpha::Opaque, true},
    {"Overlays", "creased-folds.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "fibre-paper.jpg", 3000, 2250, Alpha::Opaque, false},
    {"Overlays", "fibre-paper-b.jpg", 3000, 2250, Alpha::Opaque, false},
    {"Overlays", "foxing.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "grunge-01.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "grunge-02.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "grunge-02b.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "parchment.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "scratches-dust.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "scratches-dust-b.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "silvered-edges.jpg", 2400, 1800, Alpha::Opaque, false},
    {"Overlays", "water-stains.jpg", 2400, 1800, Alpha::Opaque, false},
    {"OldBorders", "a-none.png", 240, 180, Alpha::Opaque, false},
    {"OldBorders", "burnt-edges.png", 2400, 1800, Alpha::CutAndFaded, false},
    {"OldBorders", "cabinet-card.png", 2400, 1800, Alpha::CutEdges, false},
    {"OldBorders", "cabinet-card.portrait.png", 1800, 2400, Alpha::CutEdges, false},
    {"OldBorders", "cracked-glass.png", 2400, 1800, Alpha::CutEdges, false},
    {"OldBorders", "deckle-edge.png", 2400, 1800, Alpha::CutAndFaded, false},
    {"OldBorders", "double-line.png", 2400, 1800, Alpha::CutEdges, false},
    {"OldBorders", "film-strip.png", 2400, 1800, Alpha::Holes, true},
    {"OldBorders", "film-strip.portrait.png", 1800, 2400, Alpha::Holes, true},
    {"OldBorders", "instant-frame.png", 2400, 1800, Alpha::CutEdges, false},
    {"OldBorders", "instant-frame.portrait.png", 1800, 2400, Alpha::CutEdges, false},
    {"OldBorders", "oval-cameo.png", 2400, 1800, Alpha::CutAndFaded, false},
    {"OldBorders", "rounded-corners.png", 2400, 1800, Alpha::CutEdges, false},
    {"OldBorders", "scalloped-edge.png", 2400, 1800, Alpha::CutEdges, false},
    {"OldBorders", "scalloped-edge.portrait.png", 1800, 2400, Alpha::CutEdges, false},
    {"OldBorders", "stamp-perforation.png", 2400, 1800, Alpha::CutEdges, true},
    {"OldBorders", "stamp-perforation.portrait.png", 1800, 2400, Alpha::CutEdges, true},
    {"OldBorders", "torn-edge.png", 2400, 1800, Alpha::CutAndFaded, false},
    {"", "Tintaglow.png", 150, 100, Alpha::Opaque, false},
    {"", "Antique.png", 150, 100, Alpha::Opaque, false},
    {"", "bar_bottom.png", 320, 26, Alpha::Opaque, false},
    {"", "butn-add.png", 17, 17, Alpha::Shaped, false},
    {"", "butn-add-over.png", 17, 17, Alpha::Shaped, false},
    {"", "butn-close.png", 17, 17, Alpha::Shaped, false},
    {"", "butn-close-OVER.png", 17, 17, Alpha::Shaped, false},
    {"icons", "tintaglow.png", 256, 256, Alpha::Shaped, false},
    {"icons", "tintaglow-16.png", 16, 16, Alpha::Shaped, false},
    {"icons", "tintaglow-32.png", 32, 32, Alpha::Shaped, false},
    {"icons", "tintaglow-48.png", 48, 48, Alpha::Shaped, false},
    {"icons", "tintaglow-64.png", 64, 64, Alpha::Shaped, false},
    {"icons", "tintaglow-128.png", 128, 128, Alpha::Shaped, false},
};

class ShippedPicture : public testing::TestWithParam<Expected> {};

TEST_P(ShippedPicture, HasItsSizeAlphaAndStoredForm) {
    const Expected& e = GetParam();
    ASSERT_FALSE(ResourceDir().empty()) << "TINTAGLOW_RESOURCES is not set";
    const std::string path = sx::PathJoin(sx::PathJoin(ResourceDir(), e.folder), e.name);
    Decoded img;
    ASSERT_TRUE(Load(path, img)) << path << " is missing or decodes neither plain nor unscrambled";
    EXPECT_EQ(img.w(), e.w);
    EXPECT_EQ(img.h(), e.h);
    EXPECT_EQ(img.scrambled, e.scrambled) << "stored form differs from the loader's expectation";

    int transparent = 0, partial = 0, opaque = 0;
    for (int y = 0; y < img.h(); ++y)
        for (int x = 0; x < img.w(); ++x) {
            const uint8_t a = img.alpha(x, y);
            transparent += a == 0;
            opaque += a == 255;
            partial += a != 0 && a != 255;
        }
    const int centre = img.alpha(img.w() / 2, img.h() / 2);
    switch (e.alpha) {
    case Alpha::Opaque:
        EXPECT_EQ(opaque, img.w() * img.h());
        break;
    case Alpha::CutAndFaded:
        // A feathered edge: far more partial pixels than a one-pixel anti-aliased outline has.
        EXPECT_GT(partial, 2 * (img.w() + img.h()) * 4);
        [[fallthrough]];
    case Alpha::CutEdges:
    case Alpha::Shaped:
        EXPECT_EQ(img.alpha(0, 0), 0) << "the corner must be cut away";
        [[fallthrough]];
    case Alpha::Holes:
        EXPECT_EQ(centre, 255) << "the picture's middle must survive the cut";
        EXPECT_GT(transparent, 0);
        EXPECT_GT(opaque, img.w() * img.h() / 3);
        break;
    }
}

std::string CaseName(const testing::TestParamInfo<Expected>& info) {
    std::string s = std::string(info.param.folder) + "_" + info.param.name;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(EveryResource, ShippedPicture, testing::ValuesIn(kResources), CaseName);

std::vector<std::string> Pictures(const std::string& dir) {
    std::vector<std::string> names;
    for (const std::string& n : sx::ListDirectory(dir))
        if (sx::PathExtension(n) == "png" || sx::PathExtension(n) == "jpg")
            names.push_back(n);
    std::sort(names.begin(), names.end());
    return names;
}

// The lists show R/L and take each tile from R/Thumbnail_L under the same name.
TEST(ShippedLists, EveryImageHasAHundredPixelThumbnailAndTheListsHoldEnough) {
    ASSERT_FALSE(ResourceDir().empty());
    for (const char* list : {"Overlays", "OldBorders"}) {
        const std::vector<std::string> names = Pictures(sx::PathJoin(ResourceDir(), list));
        EXPECT_GE(names.size(), 11u) << list << ": ten pictures and the none entry";
        for (const std::string& name : names) {
            if (name.find(".portrait.") != std::string::npos)
                continue; // a border's portrait form: its tile is the landscape form's
            Decoded thumb;
            const std::string path =
                sx::PathJoin(sx::PathJoin(ResourceDir(), std::string("Thumbnail_") + list), name);
            ASSERT_TRUE(Load(path, thumb)) << path;
            EXPECT_FALSE(thumb.scrambled) << path;
            EXPECT_EQ(thumb.w(), 100) << path;
            EXPECT_EQ(thumb.h(), 100) << path;
        }
    }
    EXPECT_TRUE(sx::IsDirectory(sx::PathJoin(ResourceDir(), "Backgrounds")));
    EXPECT_TRUE(sx::FileExists(sx::PathJoin(ResourceDir(), "Overlays/grunge-02.jpg")))
        << "the default background";
}

// Textures are recoloured along a ramp of their brightness: a sheet must sit
// in the middle of the range and carry visible structure, not be flat.
TEST(ShippedTextures, AreMidLightAndTextured) {
    ASSERT_FALSE(ResourceDir().empty());
    const std::string dir = sx::PathJoin(ResourceDir(), "Overlays");
    for (const std::string& name : Pictures(dir)) {
        if (name == "0a-none.png")
            continue;
        Decoded img;
        ASSERT_TRUE(Load(sx::PathJoin(dir, name), img)) << name;
        double sum = 0.0, sq = 0.0;
        const size_t n = img.img->pixelCount();
        for (size_t i = 0; i < n; ++i) {
            const sx::RgbaBytes p = img.img->pixels[i];
            const double l = (p.red + p.green + p.blue) / 765.0;
            sum += l;
            sq += l * l;
        }
        const double mean = sum / double(n);
        const double sd = std::sqrt(sq / double(n) - mean * mean);
        EXPECT_GT(mean, 0.45) << name;
        EXPECT_LT(mean, 0.9) << name;
        EXPECT_GT(sd, 0.02) << name << " is too flat to read as paper";
    }
}

// A second sheet of a paper is the same paper - its tone and texture - with
// its marks fallen elsewhere: not a copy, and not a different paper.
TEST(ShippedTextures, SecondSheetsMatchTheirPaperButNotItsMarks) {
    ASSERT_FALSE(ResourceDir().empty());
    const std::string dir = sx::PathJoin(ResourceDir(), "Overlays");
    const std::pair<const char*, const char*> kSheets[] = {
        {"fibre-paper.jpg", "fibre-paper-b.jpg"},
        {"grunge-02.jpg", "grunge-02b.jpg"},
        {"scratches-dust.jpg", "scratches-dust-b.jpg"},
    };
    for (const auto& [first, second] : kSheets) {
        SCOPED_TRACE(second);
        Decoded a, b;
        ASSERT_TRUE(Load(sx::PathJoin(dir, first), a));
        ASSERT_TRUE(Load(sx::PathJoin(dir, second), b));
        ASSERT_EQ(a.w(), b.w());
        ASSERT_EQ(a.h(), b.h());
        // Brightness 0..255 per pixel; its mean and spread over each sheet.
        const size_t n = a.img->pixelCount();
        double sum[2] = {0, 0}, sq[2] = {0, 0}, apart = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const sx::RgbaBytes p = a.img->pixels[i], q = b.img->pixels[i];
            const double l[2] = {(p.red + p.green + p.blue) / 3.0, (q.red + q.green + q.blue) / 3.0};
            for (int k = 0; k < 2; ++k) {
                sum[k] += l[k];
                sq[k] += l[k] * l[k];
            }
            apart += std::fabs(l[0] - l[1]);
        }
        double mean[2], sd[2];
        for (int k = 0; k < 2; ++k) {
            mean[k] = sum[k] / double(n);
            sd[k] = std::sqrt(sq[k] / double(n) - mean[k] * mean[k]);
        }
        EXPECT_NEAR(mean[1], mean[0], 2.0);
        EXPECT_NEAR(sd[1], sd[0], 0.15 * sd[0]);
        // Unrelated marks differ by about the spread; a copy, or the same
        // marks moved a little, would differ far less.
        EXPECT_GT(apart / double(n), 0.5 * sd[0]);
    }
}

// What the package installs from the resource folder stays small, and the
// paper textures, the bulk of it, are stored as JPEG (which decodes fast).
TEST(ShippedResources, TakeAtMostThirtyMegabytes) {
    ASSERT_FALSE(ResourceDir().empty());
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ResourceDir()))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    EXPECT_LE(bytes, uintmax_t(30) * 1000 * 1000);
    for (const std::string& name : Pictures(sx::PathJoin(ResourceDir(), "Overlays"))) {
        if (name != "0a-none.png") {
            EXPECT_EQ(sx::PathExtension(name), "jpg") << name;
        }
    }
}

// Two runs of the generator (reduced in size, all pictures) give identical files.
TEST(ResourceGenerator, GivesTheSameBytesOnEveryRun) {
    ASSERT_FALSE(ResourceDir().empty());
    // The build tree is laid out as installed: bin/ beside share/tintaglow.
    const std::string tool = sx::PathJoin(ResourceDir(), "../../bin/tintaglow-resgen");
    ASSERT_TRUE(sx::FileExists(tool)) << tool;
    const std::string base = testing::TempDir() + "resgen-determinism";
    const std::string a = base + "/a";
    const std::string b = base + "/b";
    const std::string clean = "rm -rf '" + base + "'";
    ASSERT_EQ(std::system(clean.c_str()), 0);
    for (const std::string& out : {a, b}) {
        const std::string cmd = "'" + tool + "' --out '" + out + "' --scale 16 --jobs 2 > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int compared = 0;
    for (const char* folder :
         {"", "Overlays", "OldBorders", "Thumbnail_Overlays", "Thumbnail_OldBorders", "icons"}) {
        const std::vector<std::string> first = Pictures(sx::PathJoin(a, folder));
        EXPECT_EQ(first, Pictures(sx::PathJoin(b, folder))) << folder;
        for (const std::string& name : first) {
            const auto x = sx::ReadFile(sx::PathJoin(sx::PathJoin(a, folder), name));
            const auto y = sx::ReadFile(sx::PathJoin(sx::PathJoin(b, folder), name));
            ASSERT_TRUE(x && y) << name;
            EXPECT_TRUE(*x == *y) << folder << "/" << name << " differs between runs";
            ++compared;
        }
    }
    EXPECT_GT(compared, 60);
    EXPECT_EQ(std::system(clean.c_str()), 0);
}

} // namespace
