// SPDX-License-Identifier: GPL-3.0-or-later
// The preview render's cache: after every kind of change a cached render
// must give the bytes an uncached render of the same parameters gives. Each
// step changes one thing after the cache was filled by the step before, so a
// stale entry shows. No step tells the effect of a change beyond making it.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "SxAgedPhoto.h"
#include "Tintaglow.h"
#include "image/image_test_helpers.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs one list of changes on each effect and, after every change, compares the effect's own
// cached preview with a render from a fresh context. The steps build on each other: the effect,
// its cache and the scene carry over, so the order of the list decides which entries could be
// stale. Pictures come from fixed seeds, which makes a failure repeatable. A final test checks
// that a full-resolution render leaves the preview cache empty.
std::unique_ptr<sx::ImageRgbaBytes> randomImage(int w, int h, uint32_t seed, bool frame) {
    auto img = std::make_unique<sx::ImageRgbaBytes>(RandomImage(w, h, seed));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            // Parsed as (frame && !edge) ? ... : 255. A frame is opaque in its outer three pixels,
            // and inside them odd columns get alpha 0 and even ones 90, so a border is tested
            // opaque, partly transparent and clear. Any other picture is fully opaque.
            img->pixels[size_t(y) * size_t(w) + size_t(x)].alpha = frame && !edge ? (x % 2 ? 0 : 90) : 255;
        }
    return img;
}

PlatformControlValue chip(double r, double g, double b) {
    PlatformControlValue v;
    v.red = r;
    v.green = g;
    v.blue = b;
    v.alpha = 1.0;
    return v;
}

// What a render is called with besides the effect's own parameters.
struct Scene {
    std::unique_ptr<sx::ImageRgbaBytes> photo;
    // Pieces count from 1, and piece 1 of 1 is the whole picture.
    int piece = 1, totalPieces = 1;
    sx::Size whole{0, 0};
};

// The name goes into the failure trace, and the change works on the state left by the steps before
// it.
struct Step {
    const char* name;
    std::function<void(AgedPhotoEffect&, Scene&)> change;
};

PlatformControlValue slider(double value) {
    PlatformControlValue v;
    v.number = value;
    return v;
}

const std::vector<Step>& steps() {
    // Built once and used for both effects, so a change must keep its state in the effect or scene
    // it is given, not in the lambda.
    static const std::vector<Step> all = {
        {"first render", [](AgedPhotoEffect&, Scene&) {}},
        {"same parameters again", [](AgedPhotoEffect&, Scene&) {}},
        {"strength", [](AgedPhotoEffect& e, Scene&) { e.controlChanged("strengthSlider", slider(0.8)); }},
        {"imageFade", [](AgedPhotoEffect& e, Scene&) { e.controlChanged("imageFadeSlider", slider(0.3)); }},
        {"imageFadeOut",
         [](AgedPhotoEffect& e, Scene&) { e.controlChanged("imageFadeOutSlider", slider(0.1)); }},
        {"imageFadeOut back",
         [](AgedPhotoEffect& e, Scene&) { e.controlChanged("imageFadeOutSlider", slider(0.5)); }},
        {"textureStrength",
         [](AgedPhotoEffect& e, Scene&) { e.controlChanged("textureStrengthSlider", slider(0.9)); }},
        {"ageColor", [](AgedPhotoEffect& e, Scene&) { e.controlChanged("colorChip", chip(0.2, 0.6, 0.9)); }},
        {"paper sliders and colour of Antique",
         [](AgedPhotoEffect& e, Scene&) {
             e.controlChanged("paperAgeStrengthSlider", slider(0.2)); // Antique's only
             e.controlChanged("paperAgeColorChip", chip(0.9, 0.1, 0.4));
         }},
        {"mergeStyle 1", [](AgedPhotoEffect& e, Scene&) { e.settings.mergeStyle = 1; }},
        {"mergeStyle 0", [](AgedPhotoEffect& e, Scene&) { e.settings.mergeStyle = 0; }},
        {"new background",
         [](AgedPhotoEffect& e, Scene&) { e.backgroundImage = randomImage(31, 23, 21, false); }},
        {"new border", [](AgedPhotoEffect& e, Scene&) { e.borderImage = randomImage(29, 17, 22, true); }},
        {"no border", [](AgedPhotoEffect& e, Scene&) { e.borderImage.reset(); }},
        {"no background, flat paper", [](AgedPhotoEffect& e, Scene&) { e.backgroundImage.reset(); }},
        {"border only", [](AgedPhotoEffect& e, Scene&) { e.borderImage = randomImage(40, 30, 23, true); }},
        {"background and border",
         [](AgedPhotoEffect& e, Scene&) { e.backgroundImage = randomImage(50, 40, 24, false); }},
        {"pixels changed in place",
         [](AgedPhotoEffect& e, Scene&) {
             // The picture object and its size stay the same and only the pixels differ, so a
             // cache that compared addresses or sizes alone would give old bytes here.
             sx::ImageFill(e.backgroundImage.edit(), sx::Rgba(255, 10, 200, 30));
         }},
        {"a new background of the same size, where the allocator may reuse the old one's address",
         [](AgedPhotoEffect& e, Scene&) {
             // Dropping the old picture first matters: otherwise the new one would be built while
             // the old was still held and could not take over its address.
             e.backgroundImage.reset();
             e.backgroundImage = randomImage(50, 40, 27, false);
         }},
        {"new photo of another size",
         [](AgedPhotoEffect& e, Scene& s) {
             s.photo = randomImage(48, 64, 25, false);
             // The second size must match the new photo. The first is ten times as large, as in
             // the 640x480 and 64x48 of the start.
             e.PhotoChanged(sx::Point{480, 640}, sx::Point{48, 64});
         }},
        {"a quadrant",
         [](AgedPhotoEffect&, Scene& s) {
             // The 48x64 photo now stands for one of four pieces, so the whole is twice as large
             // each way, 96x128. The next step changes only the piece number, which must be enough
             // to refresh what depends on position.
             s.piece = 2, s.totalPieces = 4, s.whole = sx::Size{96, 128};
         }},
        {"another quadrant", [](AgedPhotoEffect&, Scene& s) { s.piece = 3; }},
        {"whole picture again", [](AgedPhotoEffect&, Scene& s) { s.piece = 1, s.totalPieces = 1; }},
        {"DeleteCachedData", [](AgedPhotoEffect& e, Scene&) { e.DeleteCachedData(); }},
        {"empty background alone",
         [](AgedPhotoEffect& e, Scene&) {
             // With the border gone, a 0x0 background is the only picture left. It is present but
             // has no pixels, unlike the earlier step with no background at all.
             e.borderImage.reset();
             e.backgroundImage = std::make_unique<sx::ImageRgbaBytes>(0, 0);
         }},
    };
    return all;
}

template <class Effect> class RenderCache : public HeadlessFixture {
  protected:
    void runSteps() {
        Effect effect;
        effect.backgroundImage = randomImage(37, 29, 20, false);
        Scene scene;
        scene.photo = randomImage(64, 48, 26, false);
        effect.PhotoChanged(sx::Point{640, 480}, sx::Point{64, 48});
        const sx::Ellipse unused{};
        for (const Step& step : steps()) {
            SCOPED_TRACE(step.name);
            step.change(effect, scene);
            // Both renders write into their image, so each starts from its own copy of the photo.
            sx::ImageRgbaBytes cached(*scene.photo), plain(*scene.photo);
            effect.RenderEffect(&cached, scene.photo.get(), 1.0f, unused, scene.piece, scene.totalPieces,
                                false, scene.whole);
            // Made anew for each step, so nothing from an earlier render can reach the expected
            // bytes.
            sx::AgedPhotoContext uncached(sx::AgedPhotoContext::Purpose::Export);
            // The look is taken from the effect after the change, which gives both renders the
            // same parameters.
            uncached.Render(&plain, effect.renderLook(), 1.0f, scene.piece, scene.totalPieces, scene.whole);
            // Four bytes per pixel, alpha included. A mismatch ends the run, and the trace names
            // the step.
            ASSERT_EQ(std::memcmp(cached.pixels, plain.pixels, plain.pixelCount() * 4), 0);
        }
        // Proves that the preview context did keep data; without that, the comparisons above would
        // say nothing about caching.
        EXPECT_GT(effect.previewContext.ByteCount(), 0u);
        effect.DeleteCachedData();
        EXPECT_EQ(effect.previewContext.ByteCount(), 0u);
    }
};

using Effects = ::testing::Types<Tintaglow, Antique>;
class EffectNames {
  public:
    template <class T> static std::string GetName(int) {
        // Only two types are listed, so whatever is not Tintaglow is Antique. A third type would
        // need its own branch.
        return std::is_same_v<T, Tintaglow> ? "Tintaglow" : "Antique";
    }
};
TYPED_TEST_SUITE(RenderCache, Effects, EffectNames);

TYPED_TEST(RenderCache, EveryChangeRendersAsWithoutTheCache) {
    this->runSteps();
}

TEST_F(HeadlessFixture, AFullResolutionRenderKeepsNothing) {
    Tintaglow t;
    t.backgroundImage = randomImage(37, 29, 20, false);
    sx::ImageRgbaBytes photo = RandomImage(64, 48, 3);
    const sx::Ellipse unused{};
    // Passes true where the preview steps pass false, and no separate source image. The context
    // starts empty and must still hold no bytes afterwards.
    t.RenderEffect(&photo, nullptr, 1.0f, unused, 1, 1, true, sx::Size{64, 48});
    EXPECT_EQ(t.previewContext.ByteCount(), 0u);
}

} // namespace
