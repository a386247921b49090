// SPDX-License-Identifier: GPL-3.0-or-later
// The background textures: each a sheet of aged photographic paper with one
// dominant kind of wear. Brightness is kept mostly between 0.55 and 0.85:
// the effects recolour the texture along a black - colour - white ramp of its
// brightness, so a mid-light sheet keeps its marks visible after recolouring.
#include "Catalog.h"
#include "Paper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace resgen {

namespace {

constexpr float kPi = 3.14159265f;

Image8 Finish(const Canvas& c, uint32_t seed) {
    return ToImage8(c, false, seed);
}

// One sheet of a paper: sheet 0 is the original; other sheets are the same
// paper with its marks (stains, fibres, dust) fallen elsewhere, so that one
// photograph after another need not show the same stain in the same place.
// Seeds of sheet n are the original's moved by n.
struct SheetSeeds {
    uint64_t rng;
    uint32_t field;
};

// Sheet 0 adds nothing and gets the base seeds back unchanged. The field step is wide enough to
// keep sheets apart: sheet 1 of field 201 starts at 8120, far above the 101 to 1204 that the
// recipes use for their first sheets.
SheetSeeds SeedsFor(uint64_t rng, uint32_t field, int sheet) {
    return SheetSeeds{rng + uint64_t(sheet) * 0x9E3779B97F4A7C15ull, field + uint32_t(sheet) * 7919u};
}

// The canvas is filled with look.base before PaperBase works on it with the same look, and the
// layers then go on one after another. Moving a layer changes what it is laid over, and with it
// the finished bytes.
Image8 Grunge02Sheet(int w, int h, int sheet) {
    const SheetSeeds seeds = SeedsFor(0x6772756E67653032ull, 201u, sheet);
    Rng rng(seeds.rng);
    PaperLook look;
    look.base = {0.81f, 0.71f, 0.55f};
    look.mottle = 0.075f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, seeds.field);
    AddGrime(c, 3.0f, 0.32f, 0.45f, Rgb{0.80f, 0.67f, 0.50f}, seeds.field + 1u);
    FibreLook fibres;
    AddFibres(c, fibres, rng);
    const float u = Unit(c);
    // The tide stain and the fold, placed per sheet.
    struct Marks {
        float stainX, stainY, foldX, foldAngle;
    };
    // Positions are fractions of the sheet and the angle is a multiple of pi, so 0.52 is about 94
    // degrees, a nearly upright fold. Sheets past the second take these two placements in turn,
    // with seeds of their own. The sheet number must not be negative, as it indexes the table.
    constexpr Marks kMarks[] = {{0.74f, 0.30f, 0.36f, 0.52f}, {0.24f, 0.71f, 0.62f, 0.47f}};
    const Marks& m = kMarks[sheet % 2];
    // Fractions of w and h keep the stain in the same relative place at any output size: on a 2400
    // x 1800 sheet 0 it is centred near (1776, 540). Its size goes through Unit(c) for the same
    // reason.
    AddTideStain(c, float(w) * m.stainX, float(h) * m.stainY, 320.0f * u, 0.45f, Rgb{0.82f, 0.68f, 0.48f}, rng);
    AddFoxing(c, 160, 9.0f, 0.6f, rng);
    AddFold(c, float(w) * m.foldX, float(h) * 0.5f, kPi * m.foldAngle, 0.35f, rng);
    AddScratches(c, 24, 0.6f, rng);
    AddDust(c, 500, 6, 0.7f, rng);
    AddEdgeToning(c, 0.13f, 0.75f, Rgb{0.60f, 0.44f, 0.28f}, seeds.field + 2u);
    // The field seeds are handed out as offsets: 0 for the base, 1 for the grime, 2 for the edges
    // and 3 here. A new layer needs an offset not yet taken, or it would share a seed with another
    // one.
    return Finish(c, seeds.field + 3u);
}

Image8 Grunge01(int w, int h) {
    Rng rng(0x6772756E67653031ull);
    PaperLook look;
    look.base = {0.70f, 0.63f, 0.54f};
    look.mottle = 0.10f;
    look.grain = 0.03f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, 101u);
    AddGrime(c, 2.5f, 0.55f, 0.6f, Rgb{0.72f, 0.62f, 0.50f}, 102u);
    // A second pass of grime with other settings. It has its own seed, 103 rather than 102, so
    // that it is not tied to the pattern of the first.
    AddGrime(c, 9.0f, 0.30f, 0.5f, Rgb{0.78f, 0.70f, 0.60f}, 103u);
    FibreLook fibres;
    fibres.darkAmount = 0.6f;
    AddFibres(c, fibres, rng);
    AddScratches(c, 70, 0.9f, rng);
    AddDust(c, 1800, 18, 0.9f, rng);
    AddFoxing(c, 80, 12.0f, 0.5f, rng);
    AddEdgeToning(c, 0.2f, 0.9f, Rgb{0.50f, 0.40f, 0.30f}, 104u);
    return Finish(c, 105u);
}

// The sheet number acts only through the seeds here; unlike Grunge02Sheet, no mark is placed from
// a table. Both sheets therefore share every colour, count and strength, and a change to the look
// reaches both.
Image8 FibrePaperSheet(int w, int h, int sheet) {
    const SheetSeeds seeds = SeedsFor(0x6669627265ull, 301u, sheet);
    Rng rng(seeds.rng);
    PaperLook look;
    look.base = {0.87f, 0.84f, 0.77f};
    look.mottle = 0.035f;
    look.mottleTint = {0.9f, 1.0f, 1.15f};
    look.cloud = 0.015f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, seeds.field);
    FibreLook fibres;
    fibres.count = 42000;
    fibres.maxLength = 75.0f;
    fibres.darkAmount = 0.65f;
    fibres.lightAmount = 0.45f;
    fibres.lightShare = 0.5f;
    fibres.darkTint = {0.74f, 0.70f, 0.63f};
    AddFibres(c, fibres, rng);
    AddDust(c, 250, 3, 0.5f, rng);
    AddEdgeToning(c, 0.08f, 0.4f, Rgb{0.75f, 0.66f, 0.52f}, seeds.field + 1u);
    return Finish(c, seeds.field + 2u);
}

Image8 Foxing(int w, int h) {
    Rng rng(0x666F78696E67ull);
    PaperLook look;
    look.base = {0.89f, 0.82f, 0.68f};
    look.mottle = 0.05f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, 401u);
    FibreLook fibres;
    fibres.darkAmount = 0.35f;
    AddFibres(c, fibres, rng);
    // This call carries the sheet: its count is 1100, against 60 to 160 in the other recipes that
    // add foxing.
    AddFoxing(c, 1100, 17.0f, 0.9f, rng);
    AddEdgeToning(c, 0.1f, 0.55f, Rgb{0.70f, 0.55f, 0.36f}, 402u);
    return Finish(c, 403u);
}

Image8 WaterStains(int w, int h) {
    Rng rng(0x7761746572ull);
    PaperLook look;
    look.base = {0.85f, 0.80f, 0.69f};
    look.mottle = 0.05f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, 501u);
    FibreLook fibres;
    AddFibres(c, fibres, rng);
    const float u = Unit(c);
    const Rgb tide{0.80f, 0.66f, 0.45f};
    // The five stains share one tint and differ in place, size and strength. Their centres are
    // fractions of the sheet and their sizes multiples of Unit(c), so the arrangement holds when
    // the sheet is drawn smaller.
    AddTideStain(c, float(w) * 0.22f, float(h) * 0.28f, 430.0f * u, 0.55f, tide, rng);
    AddTideStain(c, float(w) * 0.70f, float(h) * 0.66f, 560.0f * u, 0.45f, tide, rng);
    AddTideStain(c, float(w) * 0.83f, float(h) * 0.18f, 210.0f * u, 0.5f, tide, rng);
    AddTideStain(c, float(w) * 0.40f, float(h) * 0.80f, 260.0f * u, 0.4f, tide, rng);
    AddTideStain(c, float(w) * 0.52f, float(h) * 0.45f, 150.0f * u, 0.35f, tide, rng);
    AddEdgeToning(c, 0.1f, 0.5f, Rgb{0.72f, 0.60f, 0.44f}, 502u);
    return Finish(c, 503u);
}

Image8 CoffeeStains(int w, int h) {
    Rng rng(0x636F66666565ull);
    PaperLook look;
    look.base = {0.88f, 0.83f, 0.73f};
    look.mottle = 0.04f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, 601u);
    FibreLook fibres;
    AddFibres(c, fibres, rng);
    const float u = Unit(c);
    AddTideStain(c, float(w) * 0.30f, float(h) * 0.70f, 240.0f * u, 0.45f, Rgb{0.72f, 0.55f, 0.38f}, rng);
    // This ring and the next are a close pair: on a 2400 x 1800 sheet their centres are 192 pixels
    // apart across and 180 down, about 263 in a straight line. The third stands alone near the top
    // left.
    AddCoffeeRing(c, float(w) * 0.66f, float(h) * 0.36f, 250.0f * u, 0.85f, rng);
    AddCoffeeRing(c, float(w) * 0.74f, float(h) * 0.46f, 245.0f * u, 0.55f, rng);
    AddCoffeeRing(c, float(w) * 0.22f, float(h) * 0.25f, 190.0f * u, 0.7f, rng);
    AddDust(c, 300, 4, 0.5f, rng);
    AddEdgeToning(c, 0.09f, 0.45f, Rgb{0.74f, 0.62f, 0.46f}, 602u);
    return Finish(c, 603u);
}

Image8 CreasedFolds(int w, int h) {
    Rng rng(0x666F6C6473ull);
    PaperLook look;
    look.base = {0.84f, 0.80f, 0.72f};
    look.mottle = 0.05f;
    look.mottleTint = {0.9f, 1.0f, 1.2f};
    Canvas c(w, h, look.base);
    PaperBase(c, look, 701u);
    FibreLook fibres;
    AddFibres(c, fibres, rng);
    // Folded in half and in thirds, as a letter is; then crumpled a little.
    AddFold(c, float(w) * 0.5f, float(h) * 0.5f, kPi * 0.5f, 1.0f, rng);
    // The two folds in thirds run across the sheet. The second is turned by 0.01 radian, which is
    // about 24 pixels over a width of 2400, so the pair is not perfectly parallel.
    AddFold(c, float(w) * 0.5f, float(h) * 0.34f, 0.0f, 0.85f, rng);
    AddFold(c, float(w) * 0.5f, float(h) * 0.67f, 0.01f, 0.8f, rng);
    for (int i = 0; i < 4; ++i)
        AddFold(c, rng.range(0.1f, 0.9f) * float(w), rng.range(0.1f, 0.9f) * float(h), rng.range(0.0f, kPi),
                0.35f, rng);
    AddGrime(c, 4.0f, 0.25f, 0.35f, Rgb{0.80f, 0.72f, 0.60f}, 702u);
    AddDust(c, 400, 5, 0.6f, rng);
    AddEdgeToning(c, 0.1f, 0.5f, Rgb{0.70f, 0.60f, 0.48f}, 703u);
    return Finish(c, 704u);
}

Image8 ScratchesDustSheet(int w, int h, int sheet) {
    const SheetSeeds seeds = SeedsFor(0x736372617463ull, 801u, sheet);
    Rng rng(seeds.rng);
    PaperLook look;
    look.base = {0.76f, 0.74f, 0.70f};
    look.mottle = 0.04f;
    look.mottleTint = {1.0f, 1.0f, 1.1f};
    Canvas c(w, h, look.base);
    PaperBase(c, look, seeds.field);
    // There is no fibre layer on this sheet, so the scratches and the dust are the marks that set
    // its look.
    AddScratches(c, 220, 1.0f, rng);
    AddDust(c, 5000, 40, 1.0f, rng);
    AddEdgeToning(c, 0.07f, 0.4f, Rgb{0.70f, 0.66f, 0.60f}, seeds.field + 1u);
    return Finish(c, seeds.field + 2u);
}

Image8 SilveredEdges(int w, int h) {
    Rng rng(0x73696C766572ull);
    PaperLook look;
    look.base = {0.80f, 0.78f, 0.74f};
    look.mottle = 0.05f;
    look.mottleTint = {1.0f, 1.0f, 1.05f};
    Canvas c(w, h, look.base);
    PaperBase(c, look, 901u);
    FibreLook fibres;
    fibres.darkAmount = 0.3f;
    AddFibres(c, fibres, rng);
    // Silvering takes the place of the edge toning that the other sheets have. It works from a
    // field seed of its own and not from rng.
    AddSilvering(c, 0.2f, 0.85f, 902u);
    AddDust(c, 300, 3, 0.5f, rng);
    return Finish(c, 903u);
}

Image8 Crackle(int w, int h) {
    Rng rng(0x637261636B6C65ull);
    PaperLook look;
    look.base = {0.86f, 0.79f, 0.64f};
    look.mottle = 0.06f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, 1001u);
    AddCrackle(c, 38.0f, 1.0f, 1002u);
    // The grime follows the cracks, so it goes over them as well as over the paper.
    AddGrime(c, 3.0f, 0.3f, 0.35f, Rgb{0.80f, 0.68f, 0.50f}, 1003u);
    AddEdgeToning(c, 0.11f, 0.6f, Rgb{0.64f, 0.50f, 0.34f}, 1004u);
    return Finish(c, 1005u);
}

Image8 Cardboard(int w, int h) {
    Rng rng(0x636172642Bull);
    PaperLook look;
    look.base = {0.63f, 0.51f, 0.37f};
    look.mottle = 0.06f;
    look.mottleTint = {1.0f, 1.05f, 1.15f};
    look.cloud = 0.05f;
    look.grain = 0.045f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, 1101u);
    // Fields left unset keep the defaults of FibreLook. Cardboard overrides nearly all of its look
    // because it needs the densest fibres of the set, 60000 against 42000 for the fibre paper.
    FibreLook fibres;
    fibres.count = 60000;
    fibres.width = 1.5f;
    fibres.maxLength = 60.0f;
    fibres.darkTint = {0.62f, 0.50f, 0.40f};
    fibres.darkAmount = 0.75f;
    fibres.lightColour = {0.86f, 0.75f, 0.55f};
    fibres.lightAmount = 0.55f;
    fibres.lightShare = 0.4f;
    AddFibres(c, fibres, rng);
    AddDust(c, 3500, 10, 0.8f, rng);
    AddEdgeToning(c, 0.06f, 0.5f, Rgb{0.70f, 0.60f, 0.50f}, 1102u);
    return Finish(c, 1103u);
}

Image8 Parchment(int w, int h) {
    Rng rng(0x7061726368ull);
    PaperLook look;
    look.base = {0.88f, 0.77f, 0.56f};
    look.mottle = 0.07f;
    // The widest spread between the three channels of any mottle tint set here, 0.6 to 1.7. The
    // mottle thus shifts the hue of the sheet along with its brightness.
    look.mottleTint = {0.6f, 1.0f, 1.7f};
    look.mottleCells = 4.0f;
    look.cloud = 0.03f;
    Canvas c(w, h, look.base);
    PaperBase(c, look, 1201u);
    AddGrime(c, 5.0f, 0.4f, 0.4f, Rgb{0.86f, 0.74f, 0.54f}, 1202u);
    FibreLook fibres;
    fibres.darkAmount = 0.3f;
    fibres.lightAmount = 0.2f;
    AddFibres(c, fibres, rng);
    AddFoxing(c, 60, 8.0f, 0.5f, rng);
    AddEdgeToning(c, 0.16f, 0.85f, Rgb{0.60f, 0.42f, 0.24f}, 1203u);
    return Finish(c, 1204u);
}

// The extension in name matters: WritePng stores ".jpg" as JPEG and anything else as PNG. The name
// is also what --only is matched against.
Resource Texture(const char* name, std::function<Image8(int, int)> draw, bool scrambled = false) {
    Resource r;
    r.folder = "Overlays";
    r.name = name;
    // The size at scale 1. Generate divides it and passes the result to draw, so a recipe must
    // work from its w and h arguments: with --scale 4 it gets 600 x 450.
    r.w = 2400;
    r.h = 1800;
    r.kind = Kind::Texture;
    r.scrambled = scrambled;
    r.draw = std::move(draw);
    return r;
}

// Sheet n of a paper drawn by recipe(w, h, n).
std::function<Image8(int, int)> Sheet(Image8 (*recipe)(int, int, int), int sheet) {
    // The recipe pointer and the sheet number are captured by value, since the function is stored
    // in a Resource and called long after this call has returned.
    return [recipe, sheet](int w, int h) { return recipe(w, h, sheet); };
}

// A texture drawn larger than the others, for the paper most used: at
// 3000 x 2250 a 24-megapixel export stretches it 2 times, not 2.5, so its
// fibres stay fibres. The drawing scales with the sheet, so the look is that
// of 2400 x 1800. It decodes in about 1.6 times the time of the 2400 x 1800
// sheet, a quarter more than crackle, the costliest before; larger would
// cost more time and more bytes than the install can spare.
Resource LargeTexture(Resource r) {
    // Only the size changes on this copy; the folder, name and draw function stay as Texture set
    // them. The two numbers keep the 4:3 shape of the other sheets.
    r.w = 3000;
    r.h = 2250;
    return r;
}

} // namespace

// Turns the picture clockwise, swapping width and height. In a 3 x 2 picture the top left pixel
// (0, 0) goes to (1, 0), the top right of the 2 x 3 result, and (2, 1) goes to (0, 2), the bottom
// left.
Image8 RotateQuarter(const Image8& img) {
    Image8 out(img.h, img.w, img.channels);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* from = img.at(x, y);
            std::copy(from, from + img.channels, out.at(img.h - 1 - y, x));
        }
    return out;
}

Image8 FlatPicture(int w, int h, Rgb colour, bool withAlpha) {
    Image8 img(w, h, withAlpha ? 4 : 3);
    // Adding 0.5 rounds to the nearest byte, and 1.0 gives 255.5, cut to 255. The channels must
    // lie in 0 to 1, as nothing here clamps them.
    const uint8_t v[4] = {uint8_t(colour.r * 255.0f + 0.5f), uint8_t(colour.g * 255.0f + 0.5f),
                          uint8_t(colour.b * 255.0f + 0.5f), 255};
    // Fills the bytes in one run, which relies on interleaved pixels and rows without padding.
    // With three channels the index never reaches the alpha entry.
    for (size_t i = 0; i < img.px.size(); ++i)
        img.px[i] = v[i % size_t(img.channels)];
    return img;
}

std::vector<Resource> TextureResources() {
    Resource none;
    none.folder = "Overlays";
    none.name = "0a-none.png";
    none.w = 240;
    none.h = 180;
    none.kind = Kind::None;
    // Generate leaves this tile at 240 x 180 whatever --scale says.
    none.scalable = false;
    // Mid grey: the ramp maps it to the paper colour itself, i.e. a plain paper.
    none.draw = [](int w, int h) { return FlatPicture(w, h, Rgb8(128, 128, 128), false); };
    // Names must stay unique, since each is the file name within the folder: two entries with one
    // name would overwrite each other. The "-b" and "02b" entries are sheet 1 of the paper listed
    // just before them.
    return {
        none,
        Texture("cardboard.jpg", Cardboard, true),
        Texture("coffee-stains.jpg", CoffeeStains),
        Texture("crackle.jpg", Crackle, true),
        Texture("creased-folds.jpg", CreasedFolds),
        LargeTexture(Texture("fibre-paper.jpg", Sheet(FibrePaperSheet, 0))),
        LargeTexture(Texture("fibre-paper-b.jpg", Sheet(FibrePaperSheet, 1))),
        Texture("foxing.jpg", Foxing),
        Texture("grunge-01.jpg", Grunge01),
        Texture("grunge-02.jpg", Sheet(Grunge02Sheet, 0)),
        Texture("grunge-02b.jpg", Sheet(Grunge02Sheet, 1)),
        Texture("parchment.jpg", Parchment),
        Texture("scratches-dust.jpg", Sheet(ScratchesDustSheet, 0)),
        Texture("scratches-dust-b.jpg", Sheet(ScratchesDustSheet, 1)),
        Texture("silvered-edges.jpg", SilveredEdges),
        Texture("water-stains.jpg", WaterStains),
    };
}

} // namespace resgen
