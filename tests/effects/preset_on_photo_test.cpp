// SPDX-License-Identifier: GPL-3.0-or-later
// A preset shown on the user's photograph is the preview the application
// would render with that preset applied, made into a preset thumbnail: byte
// for byte, shipped textures and borders (and their portrait forms) included.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "PresetOnPhoto.h"
#include "PresetThumbnail.h"
#include "SxFiles.h"
#include "Tintaglow.h"

#include <cstdlib>
#include <memory>

namespace {

// Checks, for three shipped presets, that the direct preset-on-photo renderer gives the same
// pixels as the longer way through an effect. A case reads its record from the built resources and
// makes a synthetic photo. It loads the record into an effect, renders a preview and shrinks that
// to the expected thumbnail. The direct call then gets the same record, photo and scale. The case
// fixture installs the current platform before an effect is made and removes it afterwards.
struct Case {
    const char* preset; // a shipped record: EffectPresets/<effect>/<preset>.pre
    EffectKind kind;
    int width;
    int height;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.preset << " " << c.width << "x" << c.height;
}

class PresetOnPhoto : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // The test needs this variable to name the resource folder. If it is unset or wrong, the
        // fatal assertion ends SetUp and the test body is not run.
        const char* shipped = std::getenv("TINTAGLOW_RESOURCES");
        ASSERT_TRUE(shipped && sx::IsDirectory(shipped)) << "the build's resources";
        platform = std::make_unique<HeadlessPlatform>("/dev/null/unused-settings");
        PlatformServices::setCurrent(platform.get());
        delegate = std::make_unique<RecordingDelegate>(*platform);
        resources = shipped;
    }
    // Runs before the members are destroyed, so the current platform never points at a deleted
    // object.
    void TearDown() override { PlatformServices::setCurrent(nullptr); }

    std::string resources;
    std::unique_ptr<HeadlessPlatform> platform;
    // Built from the platform and declared after it, so it is destroyed first.
    std::unique_ptr<RecordingDelegate> delegate;
};

TEST_P(PresetOnPhoto, IsThePreviewWithThePresetAppliedAsAThumbnail) {
    const Case& c = GetParam();
    const std::string folder = c.kind == EffectKind::Antique ? "Antique Photo" : "Tintaglow";
    const auto text = sx::ReadFile(resources + "/EffectPresets/" + folder + "/" + c.preset + ".pre");
    ASSERT_TRUE(text) << c.preset;
    const std::vector<std::string> record = SplitRecordLines(*text);

    sx::ImageRgbaBytes photo(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            photo.pixels[size_t(y) * size_t(c.width) + size_t(x)] =
                sx::Rgba(255, uint8_t(x * 255 / c.width), uint8_t(y * 255 / c.height), uint8_t((x + y) % 256));
    // The longer side sets the scale, so 320x240 and 240x320 both give 320 / 2024, about 0.158.
    const float docScale = float(std::max(c.width, c.height)) / 2024.0f;

    // The application's way: the effect loads the preset and renders the preview.
    std::unique_ptr<AgedPhotoEffect> effect;
    if (c.kind == EffectKind::Antique)
        effect = std::make_unique<Antique>();
    else
        effect = std::make_unique<Tintaglow>();
    effect->setDelegate(delegate.get());
    effect->loadEffectPresetData(record);
    // Rendering writes into this copy, and the photo stays as it was for the direct call below.
    sx::ImageRgbaBytes preview(photo);
    effect->RenderEffect(&preview, &photo, docScale, sx::Ellipse{}, 1, 1, false,
                         sx::Size{double(c.width), double(c.height)});
    const auto expected = TgMakePresetThumbnail(&preview);

    const auto onPhoto = TgRenderPresetOnPhoto(c.kind, record, photo, docScale);
    ASSERT_NE(onPhoto, nullptr);
    // Must hold before the comparison, which reads as many pixels from expected as onPhoto has.
    ASSERT_EQ(onPhoto->pixelCount(), expected->pixelCount());
    EXPECT_TRUE(std::equal(onPhoto->pixels, onPhoto->pixels + onPhoto->pixelCount(), expected->pixels));
}

INSTANTIATE_TEST_SUITE_P(ShippedPresets, PresetOnPhoto,
                         testing::Values(Case{"Cabinet Card", EffectKind::Antique, 320, 240},
                                         Case{"Film Noir", EffectKind::Tintaglow, 240, 320}, // portrait border
                                         Case{"Sepia", EffectKind::Tintaglow, 300, 200}));

TEST(PresetOnPhotoWithoutAPhoto, GivesNothing) {
    EXPECT_EQ(TgRenderPresetOnPhoto(EffectKind::Tintaglow, {}, sx::ImageRgbaBytes(0, 0), 1.0f), nullptr);
}

} // namespace
