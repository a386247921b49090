// SPDX-License-Identifier: GPL-3.0-or-later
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

// A photo of random pixels is rendered by a context under test and compared byte for byte with a
// reference: a fresh export context, a direct call of AgedPhotoRender, or the matching part of a
// whole render. The fixture keeps one preview context through all steps of a test, so stages kept
// from an earlier step would show up as a difference once a texture has changed. The look built
// here is the common starting point and names no textures; the tests add those. Render works in
// place, so each run gets its own copy of the photo.
sx::AgedPhotoLook baseLook() {
    sx::AgedPhotoLook look{};
    look.ageColor = sx::Rgba(240, 190, 140, 60);
    look.strength = 0.7f;
    look.imageFade = 0.35f;
    look.imageFadeOut = 0.3f;
    look.textureStrength = 0.4f;
    look.paper = sx::AntiquePaperRecolour(sx::Rgba(255, 200, 150, 100), 0.6f);
    return look;
}

std::unique_ptr<sx::ImageRgbaBytes> randomTexture(int w, int h, uint32_t seed) {
    return std::make_unique<sx::ImageRgbaBytes>(RandomImage(w, h, seed));
}

// The sizes are compared first: memcmp takes its length from the first image and could run past
// the end of a smaller second one.
bool samePixels(const sx::ImageRgbaBytes& a, const sx::ImageRgbaBytes& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, a.pixelCount() * sizeof(sx::RgbaBytes)) == 0;
}

// Holds what has to outlast a single render: the textures, the look and the preview context with
// its kept stages.
class AgedPhotoContextTest : public ::testing::Test {
  protected:
    // The preview context's render next to a fresh export context's.
    void expectPreviewMatchesAFreshRender(const char* step) {
        SCOPED_TRACE(step);
        // Read from the textures anew at each step, because the tests edit, replace or reset them
        // in between. A generation left over from the step before would hide the very change under
        // test.
        look.background = background.get();
        look.backgroundGeneration = background.generation();
        look.border = border.get();
        look.borderGeneration = border.generation();
        sx::ImageRgbaBytes kept(photo), fresh(photo);
        preview.Render(&kept, look, 1.0f);
        // Made inside the helper so that it has no earlier render to draw on.
        sx::AgedPhotoContext exportContext(sx::AgedPhotoContext::Purpose::Export);
        exportContext.Render(&fresh, look, 1.0f);
        EXPECT_TRUE(samePixels(kept, fresh));
    }

    sx::ImageRgbaBytes photo = RandomImage(61, 47, 1);
    sx::AgedPhotoLook look = baseLook();
    sx::Texture background = randomTexture(23, 17, 2);
    sx::Texture border;
    sx::AgedPhotoContext preview{sx::AgedPhotoContext::Purpose::Preview};
};

TEST_F(AgedPhotoContextTest, ATextureChangedAtTheSameAddressIsDrawnAgain) {
    border = randomTexture(19, 13, 3);
    expectPreviewMatchesAFreshRender("first render");
    const sx::ImageRgbaBytes* address = background.get();
    sx::ImageFill(background.edit(), sx::Rgba(255, 10, 200, 30));
    // Secures the premise of the test: if editing moved the pixels, the new pointer alone could
    // give the change away.
    ASSERT_EQ(background.get(), address);
    expectPreviewMatchesAFreshRender("background edited in place");

    // Same size, same object, new pixels: only the generation tells.
    const sx::ImageRgbaBytes replacement = RandomImage(19, 13, 4);
    sx::ImageCopyPixels(border.edit(), &replacement);
    expectPreviewMatchesAFreshRender("border replaced in place");

    // A new image may well be placed where the freed one was, so neither its address nor its size
    // is proof that it is the same texture.
    border = randomTexture(19, 13, 5);
    expectPreviewMatchesAFreshRender("a new border of the same size");
    background.reset();
    expectPreviewMatchesAFreshRender("border alone");
}

// Renders by hand, without the helper, since that would point the look back at the fixture's own
// texture and fill in its generation.
TEST_F(AgedPhotoContextTest, ATextureWithoutAGenerationIsNeverKept) {
    sx::ImageRgbaBytes plain(*background);
    look.background = &plain; // no generation: a plain pointer
    sx::ImageRgbaBytes first(photo);
    preview.Render(&first, look, 1.0f);
    sx::ImageFill(&plain, sx::Rgba(255, 90, 90, 90));
    sx::ImageRgbaBytes kept(photo), fresh(photo);
    preview.Render(&kept, look, 1.0f);
    sx::AgedPhotoContext exportContext(sx::AgedPhotoContext::Purpose::Export);
    exportContext.Render(&fresh, look, 1.0f);
    EXPECT_TRUE(samePixels(kept, fresh));
    // Shows that the new fill really alters the picture. Without this, the check above would pass
    // even if the context had drawn the old texture from its store.
    EXPECT_FALSE(samePixels(kept, first));
}

TEST_F(AgedPhotoContextTest, TheGrainMapFollowsTheSizeRenderedAndClearGivesEverythingBack) {
    const auto reference = sx::MakeGrainMap(61, 47);
    sx::ImageRgbaBytes image(photo), expected(photo);
    preview.Render(&image, look, 1.0f);
    // The same render without a context: one piece of one, with a grain map made separately for
    // the photo's 61 x 47 pixels. Equal bytes mean the context chose a map of that size by itself.
    sx::AgedPhotoRender(&expected, look, reference.get(), 1.0f, 1, 1, sx::Size{0, 0});
    EXPECT_TRUE(samePixels(image, expected));

    const sx::ImageGreyBytes* map = preview.GrainMap(61, 47);
    EXPECT_EQ(std::memcmp(map->data, reference->data, reference->byteCount()), 0);
    // The same pointer, not just equal contents, shows that the map was not made again.
    EXPECT_EQ(preview.GrainMap(61, 47), map) << "kept for the same size";
    EXPECT_EQ(preview.GrainMap(30, 20)->width, 30);

    // Checked before Clear, so that the zero afterwards means something was given back.
    EXPECT_GT(preview.ByteCount(), 0u);
    preview.Clear();
    EXPECT_EQ(preview.ByteCount(), 0u);
}

// Four quadrants against the whole picture: without textures every stage
// is exact, the grain included, when each piece reads the whole picture's
// grain at its own place.
struct PieceCase {
    const char* name;
    sx::AgedPhotoContext::Purpose purpose;
    int width, height;
};

class AgedPhotoContextPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(AgedPhotoContextPieces, CarryTheWholePicturesGrain) {
    const PieceCase& c = GetParam();
    // Halves are rounded up. For 41 x 31 a piece is 21 x 16 and the right and lower ones start at
    // 20 and 15, so column 20 and row 15 belong to both sides; for 40 x 30 the pieces just meet.
    const int W = c.width, H = c.height, w = (W + 1) / 2, h = (H + 1) / 2; // overlapping when odd
    const sx::ImageRgbaBytes photo = RandomImage(W, H, 7);
    const sx::AgedPhotoLook look = baseLook();
    sx::AgedPhotoContext context(c.purpose);
    sx::ImageRgbaBytes whole(photo);
    context.Render(&whole, look, 1.0f);
    for (int piece = 1; piece <= 4; ++piece) {
        // Pieces are numbered row by row: 1 and 2 on top, 3 and 4 below, the even ones on the
        // right. The context is given only the number, the count and the whole size, so it has to
        // arrive at this same place.
        const int ox = (piece == 2 || piece == 4) ? W - w : 0;
        const int oy = piece >= 3 ? H - h : 0;
        sx::ImageRgbaBytes part(w, h);
        // Cut from the untouched photo, not from the finished picture, which would be aged twice.
        for (int y = 0; y < h; ++y)
            std::memcpy(sx::ImageRow(&part, y), sx::ImageRow(&photo, oy + y) + ox, size_t(w) * 4);
        // The context that rendered the whole picture also renders the pieces, so its grain must
        // go by the whole size passed here and not by the size of the piece.
        context.Render(&part, look, 1.0f, piece, 4, sx::Size{double(W), double(H)});
        // Compared row by row, at 4 bytes a pixel, so that a failure names the piece and the first
        // row that differs.
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(sx::ImageRow(&part, y), sx::ImageRow(&whole, oy + y) + ox, size_t(w) * 4),
                      0)
                << "piece " << piece << " row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AgedPhotoContextPieces,
    ::testing::Values(PieceCase{"PreviewEven", sx::AgedPhotoContext::Purpose::Preview, 40, 30},
                      PieceCase{"ExportEven", sx::AgedPhotoContext::Purpose::Export, 40, 30},
                      PieceCase{"ExportOdd", sx::AgedPhotoContext::Purpose::Export, 41, 31}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
