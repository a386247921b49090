// SPDX-License-Identifier: GPL-3.0-or-later
// The shared old-photograph render and its stages, checked against the
// worked numbers and against one another.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "SxAgedPhoto.h"
#include "SxGrainMap.h"
#include "Tintaglow.h"
#include "rendering/rgba_test_util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Fills the existing buffer and keeps its size. The alpha is random too, so callers that need an
// opaque picture must set it afterwards.
void randomize(sx::ImageRgbaBytes* img, uint32_t seed) {
    const sx::ImageRgbaBytes random = RandomImage(img->width, img->height, seed);
    sx::ImageCopyPixels(img, &random);
}

// The braces leave background and border null, so this look renders on flat paper until a test
// sets them. The paper is derived from ageColor here; a test that changes ageColor later keeps the
// old paper unless it sets that as well.
sx::AgedPhotoLook defaultLook() {
    sx::AgedPhotoLook look{};
    look.ageColor = sx::Rgba(255, 170, 130, 0);
    look.strength = 0.5f;
    look.imageFade = 0.9f;
    look.imageFadeOut = 0.5f;
    look.textureStrength = 0.5f;
    look.mergeStyle = 0;
    look.paper = sx::TintaglowPaperRecolour(look.ageColor);
    return look;
}

const sx::Size kWhole{0, 0}; // unused for whole-picture renders

TEST(PhotoLayer, CentrePixelEntersTheMergeWithAlpha225AfterARecolouringBy0625) {
    sx::ImageRgbaBytes layer = UniformImage(4, 4, sx::Rgba(255, 100, 100, 100));
    sx::AgedPhotoLook look = defaultLook();
    look.ageColor = sx::Rgba(255, 200, 150, 100);
    // The order matters: the ellipse is worked out for the layer's size, drawn into a mask of that
    // same size, and only then applied to the layer.
    sx::Ellipse e = sx::AgedPhotoVignetteEllipse(look.imageFadeOut, 4, 4, 1, 1, kWhole);
    sx::ImageGreyBytes mask(4, 4);
    sx::EllipseDrawMask(e, mask, true);
    // With a full mask here the vignette takes nothing from this pixel, so the 225 below comes
    // from the look's fade alone.
    ASSERT_EQ(mask.data[2 * 4 + 2], 255); // the centre (2, 2) is a pixel corner
    sx::AgedPhotoMakePhotoLayer(&layer, look, &mask);
    EXPECT_EQ(sx::ImageGetPixel(&layer, 2, 2), sx::Rgba(225, 135, 110, 86));
    // Away from the centre the vignette takes more of the alpha.
    EXPECT_LT(sx::ImageGetPixel(&layer, 0, 0).alpha, 225);
}

// At 0 the half axes are a quarter of the picture, 400 / 4 = 100 and 200 / 4 = 50. At 1 they are
// 1.2 times its size, 1.2 x 400 = 480, so the oval reaches past the edges. The centre stays at
// half the width and height.
TEST(Vignette, HalfAxesFollowImageFadeOut) {
    sx::Ellipse small = sx::AgedPhotoVignetteEllipse(0.0f, 400, 200, 1, 1, kWhole);
    EXPECT_EQ(small.radius.x, 100.0f);
    EXPECT_EQ(small.radius.y, 50.0f);
    sx::Ellipse large = sx::AgedPhotoVignetteEllipse(1.0f, 400, 200, 1, 1, kWhole);
    EXPECT_FLOAT_EQ(large.radius.x, 480.0f); // 1.2f is not exact
    EXPECT_EQ(large.center.x, 200.0f);
    EXPECT_EQ(large.center.y, 100.0f);
}

// Antique's paper: a texture pixel of 100 under paperAgeColor (200, 150, 100)
// with textureStrength 0.5.
struct PaperCase {
    const char* name;
    float paperAge;
    // The colour that paperAge makes of paperAgeColor, checked before any pixel is touched.
    sx::RgbaBytes wash;
    // The pixel after both the ramp and the wash.
    sx::RgbaBytes expected;
};

class AntiquePaper : public ::testing::TestWithParam<PaperCase> {};

// Checks the wash colour and the finished pixel separately, so a failure shows which of the two
// steps moved.
TEST_P(AntiquePaper, WorkedExamples) {
    const sx::PaperRecolour paper =
        sx::AntiquePaperRecolour(sx::Rgba(255, 200, 150, 100), GetParam().paperAge);
    EXPECT_EQ(paper.washColour, GetParam().wash);
    sx::ImageRgbaBytes img = UniformImage(1, 1, sx::Rgba(255, 100, 100, 100));
    sx::AgedPhotoRecolourPaper(&img, paper, 0.5f);
    EXPECT_EQ(img.pixels[0], GetParam().expected);
}

// The wash runs from grey 127 to the age colour. Middle is halfway, (127 + 200) / 2 = 163 after
// dropping the fraction. Its ramp alone gives 135, 110, 86, and the wash pulls that about two
// fifths of the way to 163, 138, 113, hence 146, 121, 97. The prefix Ages also keeps this suite's
// name apart from the plain AntiquePaper tests below, which use another fixture class.
INSTANTIATE_TEST_SUITE_P(
    Ages, AntiquePaper,
    ::testing::Values(PaperCase{"Old", 1.0f, sx::Rgba(255, 200, 150, 100), sx::Rgba(255, 174, 131, 87)},
                      PaperCase{"Middle", 0.5f, sx::Rgba(255, 163, 138, 113), sx::Rgba(255, 146, 121, 97)},
                      PaperCase{"Young", 0.0f, sx::Rgba(255, 127, 127, 127), sx::Rgba(255, 119, 113, 108)}),
    [](const auto& info) { return std::string(info.param.name); });

// Ties the two effects together: at paperAge 1 both recipes must agree on every byte, so a change
// to one has to be matched in the other.
TEST(AntiquePaper, FullyAgedIsTintaglowsPaperInThatColour) {
    sx::ImageRgbaBytes a(16, 16), t(16, 16);
    randomize(&a, 7);
    sx::ImageCopyPixels(&t, &a);
    const sx::RgbaBytes colour = sx::Rgba(230, 90, 160, 40);
    sx::AgedPhotoRecolourPaper(&a, sx::AntiquePaperRecolour(colour, 1.0f), 0.3f);
    sx::AgedPhotoRecolourPaper(&t, sx::TintaglowPaperRecolour(colour), 0.3f);
    EXPECT_EQ(std::memcmp(a.pixels, t.pixels, a.pixelCount() * 4), 0);
}

// At textureStrength 1 the wash has no share left. The same pixel and age at 0.5 give 146, 121,
// 97, the Middle case above.
TEST(AntiquePaper, FullTextureStrengthLeavesTheRampAlone) {
    sx::ImageRgbaBytes img = UniformImage(1, 1, sx::Rgba(255, 100, 100, 100));
    sx::AgedPhotoRecolourPaper(&img, sx::AntiquePaperRecolour(sx::Rgba(255, 200, 150, 100), 0.5f), 1.0f);
    EXPECT_EQ(img.pixels[0], sx::Rgba(255, 135, 110, 86)); // the ramp at 0.625 alone
}

// The mask byte replaces the alpha and does not scale it: 128 over 200 gives 128, where a product
// would give about 100. A mask of 0 clears the colour as well, and 255 leaves even a partial alpha
// alone.
TEST(BorderCut, KeepsCutsOrTakesTheMaskAsAlpha) {
    sx::ImageRgbaBytes img = UniformImage(3, 1, sx::Rgba(200, 10, 20, 30));
    sx::ImageGreyBytes mask(3, 1);
    mask.data[0] = 255;
    mask.data[1] = 128;
    mask.data[2] = 0;
    sx::AgedPhotoCutToBorder(&img, &mask);
    EXPECT_EQ(img.pixels[0], sx::Rgba(200, 10, 20, 30));
    EXPECT_EQ(img.pixels[1], sx::Rgba(128, 10, 20, 30));
    EXPECT_EQ(img.pixels[2], sx::Rgba(0, 0, 0, 0));
}

// Since 7 shares no factor with 256, i * 7 % 256 passes through all 256 values in every run of 256
// pixels. The width of 259 is not a multiple of 4, so code that takes pixels in groups also meets
// a remainder at the end of a row.
TEST(BorderCut, EveryMaskByteOverRandomPixels) {
    sx::ImageRgbaBytes img(259, 256);
    randomize(&img, 8);
    sx::ImageGreyBytes mask(259, 256);
    for (size_t i = 0; i < mask.byteCount(); ++i)
        mask.data[i] = uint8_t(i * 7 % 256);
    const sx::ImageRgbaBytes before(img);
    sx::AgedPhotoCutToBorder(&img, &mask);
    for (size_t i = 0; i < img.pixelCount(); ++i) {
        const uint8_t m = mask.data[i];
        sx::RgbaBytes expected = before.pixels[i];
        if (m == 0)
            expected = sx::Rgba(0, 0, 0, 0);
        else if (m != 255)
            expected.alpha = m;
        ASSERT_EQ(img.pixels[i], expected) << "pixel " << i << " mask " << int(m);
    }
}

// Holds one opaque photo and two smaller textures, which every textured render has to stretch.
// Looks borrow the textures by raw pointer, so the fixture keeps them alive for the whole test.
class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        photo = std::make_unique<sx::ImageRgbaBytes>(40, 30);
        randomize(photo.get(), 11);
        for (size_t i = 0; i < photo->pixelCount(); ++i)
            photo->pixels[i].alpha = 255;
        background = std::make_unique<sx::ImageRgbaBytes>(23, 17);
        randomize(background.get(), 12);
        for (size_t i = 0; i < background->pixelCount(); ++i)
            background->pixels[i].alpha = 255;
        border = std::make_unique<sx::ImageRgbaBytes>(19, 13);
        randomize(border.get(), 13);
        // A frame: transparent middle, opaque edge, half-transparent between.
        for (int y = 0; y < border->height; ++y)
            for (int x = 0; x < border->width; ++x) {
                // The opaque edge is 3 pixels wide. Only column 3, in rows 3 to 9, has alpha 128;
                // the other sides step straight from 255 to 0.
                const bool edge = x < 3 || y < 3 || x >= border->width - 3 || y >= border->height - 3;
                border->pixels[y * border->width + x].alpha = edge ? 255 : (x == 3 ? 128 : 0);
            }
    }

    // Renders a copy as a single piece without grain, so a test can try several looks on the same
    // photo and compare the results byte for byte.
    std::unique_ptr<sx::ImageRgbaBytes> renderWith(const sx::AgedPhotoLook& look) const {
        std::unique_ptr<sx::ImageRgbaBytes> img(sx::ImageDuplicate(photo.get()));
        sx::AgedPhotoRender(img.get(), look, nullptr, 1.0f, 1, 1, kWhole);
        return img;
    }

    std::unique_ptr<sx::ImageRgbaBytes> photo, background, border;
};

// With imageFadeOut 0 the oval on this 40 x 30 photo has half axes of 10 and 7.5 around (20, 15).
// Both corners lie far outside it, and flat paper is plain ageColor.
TEST_F(Render, WithoutTexturesTheCornersOutsideTheVignetteArePureAgeColour) {
    sx::AgedPhotoLook look = defaultLook();
    look.imageFadeOut = 0.0f; // a small oval
    const auto img = renderWith(look);
    EXPECT_EQ(sx::ImageGetPixel(img.get(), 0, 0), look.ageColor);
    EXPECT_EQ(sx::ImageGetPixel(img.get(), 39, 29), look.ageColor);
    EXPECT_NE(sx::ImageGetPixel(img.get(), 20, 15), look.ageColor);
}

// The border does two jobs: it contributes to the paper's colour and its alpha cuts the result.
// The second half makes it opaque, which leaves the cut without effect and shows the colour part
// by itself.
TEST_F(Render, ABorderCutsTheResultAndOpaqueBordersKeepItsAlpha) {
    sx::AgedPhotoLook look = defaultLook();
    look.background = background.get();
    look.border = border.get();
    const auto cut = renderWith(look);
    EXPECT_EQ(sx::ImageGetPixel(cut.get(), 20, 15), sx::Rgba(0, 0, 0, 0)); // the frame's transparent middle
    EXPECT_EQ(sx::ImageGetPixel(cut.get(), 0, 0).alpha, 255);

    sx::ImageRgbaBytes opaque(*border);
    for (size_t i = 0; i < opaque.pixelCount(); ++i)
        opaque.pixels[i].alpha = 255;
    // The look points at a local picture, which has to outlive the render below.
    look.border = &opaque;
    const auto framed = renderWith(look);
    look.border = nullptr;
    const auto plain = renderWith(look);
    // One differing pixel is enough, as some may happen to agree. The alpha, in contrast, must
    // match at every pixel.
    bool paperDiffers = false;
    for (size_t i = 0; i < plain->pixelCount(); ++i) {
        ASSERT_EQ(framed->pixels[i].alpha, plain->pixels[i].alpha) << i;
        paperDiffers |= framed->pixels[i] != plain->pixels[i];
    }
    EXPECT_TRUE(paperDiffers);
}

// Background alone, both together and border alone each lead to their own paper. The small oval
// keeps the photo out of the corner pixel, so only the paper is compared.
TEST_F(Render, TheThreePaperBasesDiffer) {
    sx::AgedPhotoLook look = defaultLook();
    look.imageFadeOut = 0.0f;
    look.background = background.get();
    const auto bgOnly = renderWith(look);
    look.border = border.get();
    const auto both = renderWith(look);
    look.background = nullptr;
    const auto borderOnly = renderWith(look);
    // A corner: outside the photo's oval, on the frame's opaque edge.
    const sx::RgbaBytes a = sx::ImageGetPixel(bgOnly.get(), 0, 0), b = sx::ImageGetPixel(both.get(), 0, 0),
                        c = sx::ImageGetPixel(borderOnly.get(), 0, 0);
    // All three pairs are needed: two papers that each differ from a third may still equal each
    // other.
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

// mergeStyle acts as a switch, not a number: 7 must give the same bytes as 1, and 0 must give
// others.
TEST_F(Render, MergeStyleOneLetsMoreOfThePaperThrough) {
    sx::AgedPhotoLook look = defaultLook();
    look.background = background.get();
    const auto over = renderWith(look);
    look.mergeStyle = 7; // any non-zero value
    const auto multiplied = renderWith(look);
    look.mergeStyle = 1;
    const auto one = renderWith(look);
    EXPECT_EQ(std::memcmp(multiplied->pixels, one->pixels, one->pixelCount() * 4), 0);
    EXPECT_NE(std::memcmp(over->pixels, one->pixels, one->pixelCount() * 4), 0);
}

// Pieces count from 1. A number outside the range must return before any stage has written to the
// picture, as the render works in place.
TEST_F(Render, APieceOutsideOneToFourLeavesTheImageUnchanged) {
    sx::AgedPhotoLook look = defaultLook();
    for (int piece : {0, 5, -1}) {
        sx::ImageRgbaBytes img(*photo);
        sx::AgedPhotoRender(&img, look, nullptr, 1.0f, piece, 4, sx::Size{80, 60});
        EXPECT_EQ(std::memcmp(img.pixels, photo->pixels, img.pixelCount() * 4), 0) << piece;
    }
}

// Four quadrant renders placed at their corners against one whole render.
class Quadrants : public Render {
  protected:
    // Returns the largest channel difference; exact when maxAllowed is 0.
    int compare(const sx::AgedPhotoLook& look) {
        // The photo's 40 x 30 halves exactly to 20 x 15. An odd size would leave a row or column
        // that no quadrant covers.
        const int W = photo->width, H = photo->height, w = W / 2, h = H / 2;
        const auto whole = renderWith(look);
        int worst = 0;
        for (int piece = 1; piece <= 4; ++piece) {
            // Pieces run left to right, then down: 1 and 2 on top, 3 and 4 below. Piece 4 starts
            // at (20, 15).
            const int ox = (piece == 2 || piece == 4) ? w : 0;
            const int oy = (piece >= 3) ? h : 0;
            sx::ImageRgbaBytes part(w, h);
            for (int y = 0; y < h; ++y)
                std::memcpy(sx::ImageRow(&part, y), sx::ImageRow(photo.get(), oy + y) + ox, size_t(w) * 4);
            // The whole picture's size goes in with the piece, because the vignette must be
            // centred on the whole and not on the quadrant.
            sx::AgedPhotoRender(&part, look, nullptr, 1.0f, piece, 4, sx::Size{double(W), double(H)});
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const sx::RgbaBytes a = sx::ImageGetPixel(&part, x, y),
                                        b = sx::ImageGetPixel(whole.get(), ox + x, oy + y);
                    // Byte operands are promoted to int before the subtraction, so a negative
                    // difference survives until abs.
                    for (int d : {a.alpha - b.alpha, a.red - b.red, a.green - b.green, a.blue - b.blue})
                        worst = std::max(worst, std::abs(d));
                }
        }
        return worst;
    }
};

// Flat paper involves no texture sampling, so nothing here may round differently and the quadrants
// must join without a seam.
TEST_F(Quadrants, VignetteCentreMatchesTheWholeRenderExactly) {
    sx::AgedPhotoLook look = defaultLook();
    look.imageFadeOut = 0.2f;
    EXPECT_EQ(compare(look), 0);
}

TEST_F(Quadrants, TextureStretchMatchesTheWholeRenderWithinAFewLevels) {
    sx::AgedPhotoLook look = defaultLook();
    look.background = background.get();
    look.border = border.get();
    // The piece's share of the texture is sampled with its own step, which
    // rounds differently from the whole picture's: a few levels, no more.
    EXPECT_LE(compare(look), 3);
}

using EffectRender = HeadlessFixture;

// Without any preparation, preview and full-resolution renders alike carry
// the grain map of the size they render, and a photograph of another size
// gets its own.
TEST_F(EffectRender, EveryRenderCarriesTheGrainMapOfItsOwnSize) {
    // One effect serves all four renders, so a grain map kept from 64 x 48 would show up as wrong
    // bytes at 33 x 70.
    Tintaglow t;
    const sx::Ellipse unused{};
    for (const bool hiRes : {false, true})
        for (const sx::Size size : {sx::Size{64, 48}, sx::Size{33, 70}}) {
            sx::ImageRgbaBytes photo(int(size.width), int(size.height));
            randomize(&photo, 5);
            sx::ImageRgbaBytes rendered(photo), grained(photo), plain(photo);
            t.RenderEffect(&rendered, &photo, 1.0f, unused, 1, 1, hiRes, size);
            // The expected picture is built by hand from a fresh map of the photo's size and the
            // effect's own look.
            const auto grain = sx::MakeGrainMap(photo.width, photo.height);
            sx::AgedPhotoRender(&grained, t.renderLook(), grain.get(), 1.0f, 1, 1, size);
            sx::AgedPhotoRender(&plain, t.renderLook(), nullptr, 1.0f, 1, 1, size);
            EXPECT_EQ(std::memcmp(rendered.pixels, grained.pixels, photo.pixelCount() * 4), 0)
                << (hiRes ? "full" : "preview") << " " << photo.width << " x " << photo.height;
            // Without this check, a grain map that changed nothing would let the comparison above
            // pass.
            EXPECT_NE(std::memcmp(rendered.pixels, plain.pixels, photo.pixelCount() * 4), 0);
        }
}

// A map prepared ahead (while a photograph decodes) gives the render the
// same bytes, and one prepared for another size is not taken.
TEST_F(EffectRender, AGrainMapPreparedAheadChangesNoByte) {
    Antique a;
    const sx::Ellipse unused{};
    const sx::Size size{64, 48};
    sx::ImageRgbaBytes photo(64, 48);
    randomize(&photo, 9);
    sx::ImageRgbaBytes expected(photo);
    a.RenderEffect(&expected, &photo, 1.0f, unused, 1, 1, true, size);
    // The first size fits. 48 x 64 has the same number of bytes as 64 x 48, so comparing byte
    // counts would not reject it. 65 x 48 is large enough to read from but has longer rows.
    for (const sx::Size prepared : {sx::Size{64, 48}, sx::Size{48, 64}, sx::Size{65, 48}}) {
        // The preparation comes before the render, which must take the map only if both its width
        // and height match.
        a.prepareFullSizeGrain(int(prepared.width), int(prepared.height));
        sx::ImageRgbaBytes rendered(photo);
        a.RenderEffect(&rendered, &photo, 1.0f, unused, 1, 1, true, size);
        EXPECT_EQ(std::memcmp(rendered.pixels, expected.pixels, photo.pixelCount() * 4), 0)
            << "prepared for " << prepared.width << " x " << prepared.height;
    }
}

TEST(GrainMap, DependsOnlyOnTheSize) {
    // The swapped size holds the same 2000 bytes, which keeps the memcmp below within both maps
    // while their grain must differ.
    const auto a = sx::MakeGrainMap(50, 40), b = sx::MakeGrainMap(50, 40), other = sx::MakeGrainMap(40, 50);
    ASSERT_EQ(a->width, 50);
    ASSERT_EQ(a->height, 40);
    EXPECT_EQ(std::memcmp(a->data, b->data, a->byteCount()), 0);
    EXPECT_NE(std::memcmp(a->data, other->data, a->byteCount()), 0);
    // A negative side gives an empty map and not a null pointer, so callers may read its size
    // without a check.
    EXPECT_EQ(sx::MakeGrainMap(-3, 7)->byteCount(), 0u);
}

TEST_F(EffectRender, AntiquesPaperAgeReachesOnlyTexturedPaper) {
    Antique a;
    // With no background texture, neither paperAge nor paperAgeColor may change a byte, although
    // both are altered between the two renders.
    a.backgroundImage.reset();
    sx::ImageRgbaBytes photo(32, 32);
    randomize(&photo, 9);
    const sx::Ellipse unused{};
    sx::ImageRgbaBytes first(photo), second(photo);
    a.RenderEffect(&first, &photo, 1.0f, unused, 1, 1, false, sx::Size{32, 32});
    a.settings.paperAge = 0.1f;
    a.settings.paperAgeColor = sx::Rgba(255, 1, 2, 3);
    a.RenderEffect(&second, &photo, 1.0f, unused, 1, 1, false, sx::Size{32, 32});
    EXPECT_EQ(std::memcmp(first.pixels, second.pixels, first.pixelCount() * 4), 0);

    a.backgroundImage = std::make_unique<sx::ImageRgbaBytes>(8, 8);
    // The picture is filled through edit(), which gives the pointer that randomize writes to.
    randomize(a.backgroundImage.edit(), 3);
    // The settings carry over from above: the third render uses paperAge 0.1, with a wash near
    // grey 127, and the fourth 0.9, near the almost black 1, 2, 3. On textured paper that has to
    // show.
    sx::ImageRgbaBytes third(photo), fourth(photo);
    a.RenderEffect(&third, &photo, 1.0f, unused, 1, 1, false, sx::Size{32, 32});
    a.settings.paperAge = 0.9f;
    a.RenderEffect(&fourth, &photo, 1.0f, unused, 1, 1, false, sx::Size{32, 32});
    EXPECT_NE(std::memcmp(third.pixels, fourth.pixels, third.pixelCount() * 4), 0);
}

} // namespace
