// SPDX-License-Identifier: GPL-3.0-or-later
// The presets the application ships, as the build laid them out in the
// resource folder: each record loads whole (nothing falls back to a
// default), differs from the defaults and names only images that exist;
// each has its 200 x 200 thumbnail; and the generator gives the same bytes
// again.
#include "Antique.h"
#include "BundleImages.h"
#include "HeadlessPlatform.h"
#include "NumberText.h"
#include "PresetNames.h"
#include "SxAgedPhoto.h"
#include "SxEllipse.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "Tintaglow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kEffects[] = {"Tintaglow", "Antique Photo"};
constexpr size_t kMinimumPerEffect = 10;

std::string ResourceFolder() {
    const char* folder = std::getenv("TINTAGLOW_RESOURCES");
    return folder ? folder : "";
}

std::string ShippedFolder(const std::string& effect) {
    return sx::PathJoin(sx::PathJoin(ResourceFolder(), "EffectPresets"), effect);
}

std::vector<std::string> SortedListing(const std::string& folder) {
    std::vector<std::string> names = sx::ListDirectory(folder);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

struct ShippedPreset {
    std::string effect;
    std::string name;
    std::string path(const char* extension) const {
        return sx::PathJoin(ShippedFolder(effect), name + extension);
    }
};

// Test names and failure messages show "effect/name".
void PrintTo(const ShippedPreset& preset, std::ostream* os) {
    *os << preset.effect << "/" << preset.name;
}

std::vector<ShippedPreset> AllShippedPresets() {
    std::vector<ShippedPreset> presets;
    for (const char* effect : kEffects)
        for (const std::string& file : SortedListing(ShippedFolder(effect)))
            if (sx::PathExtension(file) == "pre")
                presets.push_back({effect, sx::PathDeletingExtension(file)});
    return presets;
}

std::unique_ptr<AgedPhotoEffect> MakeEffect(const std::string& name) {
    if (name == "Tintaglow")
        return std::make_unique<Tintaglow>();
    return std::make_unique<Antique>();
}

// The controllers find their images in the build's resource folder; user
// data and settings stay in a private folder.
class ShippedFixture {
  protected:
    ShippedFixture() {
        std::string templ = "/tmp/tg-shipped-XXXXXX";
        if (::mkdtemp(templ.data()))
            root = templ;
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        platform = std::make_unique<HeadlessPlatform>(root + "/settings");
        PlatformServices::setCurrent(platform.get());
    }
    ~ShippedFixture() {
        PlatformServices::setCurrent(nullptr);
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }

    std::string root;
    std::unique_ptr<HeadlessPlatform> platform;
};

class ShippedPresetTest : public ShippedFixture, public ::testing::TestWithParam<ShippedPreset> {};

// An image name in a record: nothing, or a file in one of the folders.
bool NamesExistingFile(const std::string& name, std::initializer_list<const char*> folders) {
    if (name.empty())
        return true;
    for (const char* folder : folders)
        if (TgIsBareImageName(name) &&
            sx::FileExists(sx::PathJoin(sx::PathJoin(ResourceFolder(), folder), name)))
            return true;
    return false;
}

TEST_P(ShippedPresetTest, RecordLoadsWholeAndNamesOnlyExistingImages) {
    const ShippedPreset& preset = GetParam();
    EXPECT_TRUE(TgPresetNameProblem(preset.name).empty());
    const std::optional<std::string> text = sx::ReadFile(preset.path(kPresetRecordExtension));
    ASSERT_TRUE(text);
    const std::vector<std::string> lines = SplitLines(*text);
    const bool tintaglow = preset.effect == "Tintaglow";
    ASSERT_EQ(lines.size(), tintaglow ? 21u : 26u);
    EXPECT_EQ(text->find('\r'), std::string::npos);

    std::unique_ptr<AgedPhotoEffect> effect = MakeEffect(preset.effect);
    const std::string defaults = effect->getEffectPresetForSave();
    effect->loadEffectPresetData(lines);
    // Written back unchanged: every line was read, none fell back to a
    // default, and no name was moved between background and border.
    EXPECT_EQ(effect->getEffectPresetForSave(), *text);
    EXPECT_NE(*text, defaults);

    const std::string background = lines[6];
    const std::string border = lines.back();
    EXPECT_TRUE(NamesExistingFile(background, {kOverlaysFolder, kBackgroundsFolder})) << background;
    EXPECT_TRUE(NamesExistingFile(border, {kOldBordersFolder})) << border;
    EXPECT_EQ(effect->backgroundImage != nullptr, !background.empty()) << background;
    EXPECT_EQ(effect->borderImage != nullptr, !border.empty()) << border;

    // The amounts the render reads are meant for 0..1 (the sliders' span).
    std::vector<float> amounts{effect->settings.strength, effect->settings.textureStrength, effect->settings.imageFadeOut,
                               effect->settings.imageFade};
    if (auto* antique = dynamic_cast<Antique*>(effect.get()))
        amounts.push_back(antique->settings.paperAge);
    for (float amount : amounts) {
        EXPECT_GE(amount, 0.0f);
        EXPECT_LE(amount, 1.0f);
    }
    EXPECT_TRUE(effect->settings.mergeStyle == 0 || effect->settings.mergeStyle == 1) << effect->settings.mergeStyle;
}

TEST_P(ShippedPresetTest, ThumbnailDecodesAt200By200) {
    sx::DecodeInfo info;
    const std::unique_ptr<sx::ImageRgbaBytes> thumb(
        sx::DecodeImageFile(GetParam().path(kPresetThumbnailExtension), &info));
    ASSERT_TRUE(thumb) << info.reason;
    EXPECT_EQ(thumb->width, 200);
    EXPECT_EQ(thumb->height, 200);
}

// Borders whose marks are damage to the sheet itself - a ragged, burnt or
// worn edge, cracks in the glass - and so may lie over the picture.
bool MarksAreDamage(const std::string& border) {
    for (const char* name :
         {"burnt-edges.png", "cracked-glass.png", "deckle-edge.png", "torn-edge.png", "rounded-corners.png"})
        if (border == name)
            return true;
    return false;
}

// The photograph lies over the border's colours at its vignette's alpha, so a
// mount, frame line or imprint drawn where that alpha is not ~0 shows through
// the subject (and the photograph shows through a white frame). Checked at the
// border's own size, where the picture and the border match pixel for pixel,
// for the landscape and the portrait form a preset renders with.
class FramedPresetTest : public ShippedFixture, public ::testing::TestWithParam<ShippedPreset> {};

TEST_P(FramedPresetTest, BorderDrawsOnlyWhereThePhotographIsFadedOut) {
    const ShippedPreset& preset = GetParam();
    const std::optional<std::string> text = sx::ReadFile(preset.path(kPresetRecordExtension));
    ASSERT_TRUE(text);
    const std::vector<std::string> lines = SplitLines(*text);
    std::unique_ptr<AgedPhotoEffect> effect = MakeEffect(preset.effect);
    effect->loadEffectPresetData(lines);
    ASSERT_NE(effect->borderImage.get(), nullptr);

    // A departure from the neutral sheet (128) larger than its soft clouds is drawing.
    constexpr int kDrawn = 20;
    // Photograph alpha allowed over drawing: about 5 %.
    constexpr int kMostPhotoAlpha = 13;
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        const sx::AgedPhotoLook look = effect->renderLook(portrait);
        const sx::ImageRgbaBytes& border = *look.border;
        const int w = border.width, h = border.height;
        sx::ImageRgbaBytes photo(w, h);
        sx::ImageFill(&photo, sx::Rgba(255, 255, 255, 255));
        sx::ImageGreyBytes vignette(w, h);
        sx::Ellipse ellipse = sx::AgedPhotoVignetteEllipse(look.imageFadeOut, w, h, 1, 1, sx::Size{double(w), double(h)});
        sx::EllipseDrawMask(ellipse, vignette, true);
        sx::AgedPhotoMakePhotoLayer(&photo, look, &vignette);

        int worst = 0, worstX = -1, worstY = -1, drawn = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const sx::RgbaBytes b = border.pixels[size_t(y) * size_t(w) + size_t(x)];
                const int departure =
                    std::max({std::abs(b.red - 128), std::abs(b.green - 128), std::abs(b.blue - 128)});
                if (b.alpha != 255 || departure <= kDrawn)
                    continue;
                ++drawn;
                const int alpha = photo.pixels[size_t(y) * size_t(w) + size_t(x)].alpha;
                if (alpha > worst) {
                    worst = alpha;
                    worstX = x;
                    worstY = y;
                }
            }
        EXPECT_GT(drawn, 0) << "a border with a margin draws something";
        EXPECT_LE(worst, kMostPhotoAlpha) << lines.back() << ": photograph alpha " << worst << " over drawing at ("
                                          << worstX << ", " << worstY << ") of " << w << " x " << h;
    }
}

std::string PresetTestName(const ::testing::TestParamInfo<ShippedPreset>& info) {
    std::string name;
    for (char c : info.param.effect + "_" + info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedPresetTest, ::testing::ValuesIn(AllShippedPresets()),
                         PresetTestName);

// The shipped presets whose border draws a mount, frame or edge print.
std::vector<ShippedPreset> FramedPresets() {
    std::vector<ShippedPreset> framed;
    for (const ShippedPreset& preset : AllShippedPresets()) {
        const std::vector<std::string> lines =
            SplitLines(sx::ReadFile(preset.path(kPresetRecordExtension)).value_or(""));
        if (!lines.back().empty() && !MarksAreDamage(lines.back()))
            framed.push_back(preset);
    }
    return framed;
}

INSTANTIATE_TEST_SUITE_P(Shipped, FramedPresetTest, ::testing::ValuesIn(FramedPresets()), PresetTestName);

class ShippedPresets : public ShippedFixture, public ::testing::Test {};

// The random-preset button picks among these: enough of them, all
// different, each a record with its thumbnail and nothing else.
TEST_F(ShippedPresets, EachEffectShipsTenDistinctPairs) {
    for (const char* effect : kEffects) {
        SCOPED_TRACE(effect);
        std::set<std::string> records, thumbnails, texts;
        for (const std::string& file : SortedListing(ShippedFolder(effect))) {
            const std::string extension = "." + sx::PathExtension(file);
            const std::string name = sx::PathDeletingExtension(file);
            if (extension == kPresetRecordExtension) {
                records.insert(name);
                texts.insert(sx::ReadFile(sx::PathJoin(ShippedFolder(effect), file)).value_or(""));
            } else if (extension == kPresetThumbnailExtension) {
                thumbnails.insert(name);
            } else {
                ADD_FAILURE() << "unexpected file " << file;
            }
        }
        EXPECT_GE(records.size(), kMinimumPerEffect);
        EXPECT_EQ(records, thumbnails);
        EXPECT_EQ(texts.size(), records.size()) << "two presets share one record";
    }
}

int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second run of the generator gives exactly the files the build shipped.
TEST_F(ShippedPresets, GeneratorGivesTheSameBytesAgain) {
    const std::string out = root + "/out";
    ASSERT_EQ(RunProgram({TG_PRESETGEN, "--records", TG_PRESET_RECORDS, "--resources", ResourceFolder(),
                          "--sample", TG_PRESET_SAMPLE, "--out", out}),
              0);
    for (const char* effect : kEffects) {
        SCOPED_TRACE(effect);
        const std::string again = sx::PathJoin(sx::PathJoin(out, "EffectPresets"), effect);
        const std::vector<std::string> files = SortedListing(ShippedFolder(effect));
        ASSERT_EQ(SortedListing(again), files);
        for (const std::string& file : files)
            EXPECT_EQ(sx::ReadFile(sx::PathJoin(again, file)),
                      sx::ReadFile(sx::PathJoin(ShippedFolder(effect), file)))
                << file;
    }
}

// Presets of dark processes (a glass or iron plate, ink on newsprint): over
// the middle two thirds of the picture, where the subject is, black in the
// photograph stays dark and well apart from its white, rather than
// turning into the paper's grey.
TEST_F(ShippedPresets, DarkProcessesKeepTheirBlacks) {
    struct Case {
        const char* effect;
        const char* name;
    };
    for (const Case& c : {Case{"Antique Photo", "Ambrotype"}, Case{"Tintaglow", "Tintype"},
                          Case{"Antique Photo", "Old Newsprint"}}) {
        SCOPED_TRACE(c.name);
        const ShippedPreset preset{c.effect, c.name};
        const std::optional<std::string> text = sx::ReadFile(preset.path(kPresetRecordExtension));
        ASSERT_TRUE(text);
        std::unique_ptr<AgedPhotoEffect> effect = MakeEffect(c.effect);
        effect->loadEffectPresetData(SplitLines(*text));

        // Black and white squares of 16 pixels.
        const int w = 480, h = 320;
        sx::ImageRgbaBytes picture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t v = ((x / 16 + y / 16) % 2) ? 255 : 0;
                picture.pixels[size_t(y) * size_t(w) + size_t(x)] = sx::Rgba(255, v, v, v);
            }
        sx::AgedPhotoRender(&picture, effect->renderLook(false), nullptr, 1.0f, 1, 1,
                            sx::Size{double(w), double(h)}, nullptr);
        double sum[2] = {0.0, 0.0};
        int count[2] = {0, 0};
        for (int y = h / 6; y < h * 5 / 6; ++y)
            for (int x = w / 6; x < w * 5 / 6; ++x) {
                if (x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13)
                    continue; // away from the squares' edges
                const sx::RgbaBytes p = picture.pixels[size_t(y) * size_t(w) + size_t(x)];
                const int white = (x / 16 + y / 16) % 2;
                sum[white] += 0.299 * p.red + 0.587 * p.green + 0.114 * p.blue;
                ++count[white];
            }
        const double black = sum[0] / count[0], white = sum[1] / count[1];
        EXPECT_LT(black, 42.0) << "white " << white;
        EXPECT_GT(white - black, 110.0) << "black " << black;
    }
}

} // namespace
