// The render context: a preview context (stages kept) must give the bytes a
// fresh export context gives, whatever changed since its last render - a
// texture edited in place at the same address included - and pieces must
// carry the whole picture's grain at their own place.
#include "SxAgedPhotoContext.h"
#include "SxGrainMap.h"
#include "SxTexture.h"
#include "rendering/rgba_test_util.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

SxAgedPhotoLook baseLook() {
    SxAgedPhotoLook look{};
    look.ageColor = SxRgba(240, 190, 140, 60);
    look.strength = 0.7f;
    look.imageFade = 0.35f;
    look.imageFadeOut = 0.3f;
    look.textureStrength = 0.4f;
    look.paper = SxAntiquePaperRecolour(SxRgba(255, 200, 150, 100), 0.6f);
    return look;
}

std::unique_ptr<SxImageRgbaBytes> randomTexture(int w, int h, uint32_t seed) {
    return std::make_unique<SxImageRgbaBytes>(RandomImage(w, h, seed));
}

bool samePixels(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, a.pixelCount() * sizeof(SxRgbaBytes)) == 0;
}

class AgedPhotoContextTest : public ::testing::Test {
  protected:
    // The preview context's render next to a fresh export context's.
    void expectPreviewMatchesAFreshRender(const char* step) {
        SCOPED_TRACE(step);
        look.background = background.get();
        look.backgroundGeneration = background.generation();
        look.border = border.get();
        look.borderGeneration = border.generation();
        SxImageRgbaBytes kept(photo), fresh(photo);
        preview.Render(&kept, look, 1.0f);
        SxAgedPhotoContext exportContext(SxAgedPhotoContext::Purpose::Export);
        exportContext.Render(&fresh, look, 1.0f);
        EXPECT_TRUE(samePixels(kept, fresh));
    }

    SxImageRgbaBytes photo = RandomImage(61, 47, 1);
    SxAgedPhotoLook look = baseLook();
    SxTexture background = randomTexture(23, 17, 2);
    SxTexture border;
    SxAgedPhotoContext preview{SxAgedPhotoContext::Purpose::Preview};
};

TEST_F(AgedPhotoContextTest, ATextureChangedAtTheSameAddressIsDrawnAgain) {
    border = randomTexture(19, 13, 3);
    expectPreviewMatchesAFreshRender("first render");
    const SxImageRgbaBytes* address = background.get();
    SxImageFill(background.edit(), SxRgba(255, 10, 200, 30));
    ASSERT_EQ(background.get(), address);
    expectPreviewMatchesAFreshRender("background edited in place");

    // Same size, same object, new pixels: only the generation tells.
    const SxImageRgbaBytes replacement = RandomImage(19, 13, 4);
    SxImageCopyPixels(border.edit(), &replacement);
    expectPreviewMatchesAFreshRender("border replaced in place");

    border = randomTexture(19, 13, 5);
    expectPreviewMatchesAFreshRender("a new border of the same size");
    background.reset();
    expectPreviewMatchesAFreshRender("border alone");
}

TEST_F(AgedPhotoContextTest, ATextureWithoutAGenerationIsNeverKept) {
    SxImageRgbaBytes plain(*background);
    look.background = &plain; // no generation: a plain pointer
    SxImageRgbaBytes first(photo);
    preview.Render(&first, look, 1.0f);
    SxImageFill(&plain, SxRgba(255, 90, 90, 90));
    SxImageRgbaBytes kept(photo), fresh(photo);
    preview.Render(&kept, look, 1.0f);
    SxAgedPhotoContext exportContext(SxAgedPhotoContext::Purpose::Export);
    exportContext.Render(&fresh, look, 1.0f);
    EXPECT_TRUE(samePixels(kept, fresh));
    EXPECT_FALSE(samePixels(kept, first));
}

TEST_F(AgedPhotoContextTest, TheGrainMapFollowsTheSizeRenderedAndClearGivesEverythingBack) {
    const auto reference = SxMakeGrainMap(61, 47);
    SxImageRgbaBytes image(photo), expected(photo);
    preview.Render(&image, look, 1.0f);
    SxAgedPhotoRender(&expected, look, reference.get(), 1.0f, 1, 1, SxSize{0, 0});
    EXPECT_TRUE(samePixels(image, expected));

    const SxImageGreyBytes* map = preview.GrainMap(61, 47);
    EXPECT_EQ(std::memcmp(map->data, reference->data, reference->byteCount()), 0);
    EXPECT_EQ(preview.GrainMap(61, 47), map) << "kept for the same size";
    EXPECT_EQ(preview.GrainMap(30, 20)->width, 30);

    EXPECT_GT(preview.ByteCount(), 0u);
    preview.Clear();
    EXPECT_EQ(preview.ByteCount(), 0u);
}

// Four quadrants against the whole picture: without textures every stage
// is exact, the grain included, when each piece reads the whole picture's
// grain at its own place.
struct PieceCase {
    const char* name;
    SxAgedPhotoContext::Purpose purpose;
    int width, height;
};

class AgedPhotoContextPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(AgedPhotoContextPieces, CarryTheWholePicturesGrain) {
    const PieceCase& c = GetParam();
    const int W = c.width, H = c.height, w = (W + 1) / 2, h = (H + 1) / 2; // overlapping when odd
    const SxImageRgbaBytes photo = RandomImage(W, H, 7);
    const SxAgedPhotoLook look = baseLook();
    SxAgedPhotoContext context(c.purpose);
    SxImageRgbaBytes whole(photo);
    context.Render(&whole, look, 1.0f);
    for (int piece = 1; piece <= 4; ++piece) {
        const int ox = (piece == 2 || piece == 4) ? W - w : 0;
        const int oy = piece >= 3 ? H - h : 0;
        SxImageRgbaBytes part(w, h);
        for (int y = 0; y < h; ++y)
            std::memcpy(SxImageRow(&part, y), SxImageRow(&photo, oy + y) + ox, size_t(w) * 4);
        context.Render(&part, look, 1.0f, piece, 4, SxSize{double(W), double(H)});
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(SxImageRow(&part, y), SxImageRow(&whole, oy + y) + ox, size_t(w) * 4), 0)
                << "piece " << piece << " row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AgedPhotoContextPieces,
                         ::testing::Values(PieceCase{"PreviewEven", SxAgedPhotoContext::Purpose::Preview, 40, 30},
                                           PieceCase{"ExportEven", SxAgedPhotoContext::Purpose::Export, 40, 30},
                                           PieceCase{"ExportOdd", SxAgedPhotoContext::Purpose::Export, 41, 31}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
