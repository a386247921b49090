// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContactSheet.h"

#include "Canvas.h"
#include "PngOut.h"
#include "Text.h"
#include "Thumbnails.h"

#include "SxFiles.h"
#include "SxResourceScramble.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace resgen {

namespace {

// Lays the pictures of a folder out as labelled tiles in a three-column grid and writes the grid
// as one PNG. WriteContactSheets prepares the output folder and one toned backdrop, then runs
// WriteSheet once for the textures and once for the borders. WriteSheet decodes each picture,
// reduces it to the tile size, combines it with the backdrop if one was passed, and pastes and
// labels it. A folder without images or a picture that does not decode fails that sheet before
// anything is written for it.
constexpr int kTileW = 480;
constexpr int kTileH = 360;
constexpr int kLabelH = 22;
constexpr int kGap = 12;
constexpr int kColumns = 3;

// Decodes a PNG or JPEG as RGBA, undoing the resource scramble when the plain bytes do not decode.
bool LoadRgba(const std::string& path, Image8& out) {
    const std::optional<std::string> bytes = sx::ReadFile(path);
    if (!bytes)
        return false;
    std::vector<uint8_t> data(bytes->begin(), bytes->end());
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the copy into an RGBA
    // image below always has w * h * 4 bytes to read.
    stbi_uc* px = stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &n, 4);
    if (!px) {
        // A failed first decode is the only sign that a file is scrambled. The shift is undone in
        // place and wraps modulo 256, and the second decode decides whether the guess was right.
        for (uint8_t& b : data)
            b = uint8_t(b - sx::ResourceScrambleShift);
        px = stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &n, 4);
    }
    if (!px)
        return false;
    out = Image8(w, h, 4);
    std::copy(px, px + size_t(w) * h * 4, out.px.begin());
    stbi_image_free(px);
    return true;
}

std::vector<std::string> ImageNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const std::string& n : sx::ListDirectory(dir))
        if (sx::PathExtension(n) == "png" || sx::PathExtension(n) == "jpg")
            names.push_back(n);
    // Sorting fixes the tile positions, whatever order the directory listing comes in.
    std::sort(names.begin(), names.end());
    return names;
}

// Pastes an RGBA tile over the sheet (source-over) at (x, y).
void Paste(Image8& sheet, const Image8& tile, int x, int y) {
    // Nothing is clipped here: the whole tile must fit on the sheet at (x, y), which WriteSheet
    // ensures by sizing the sheet from the same constants.
    for (int ty = 0; ty < tile.h; ++ty) {
        for (int tx = 0; tx < tile.w; ++tx) {
            const uint8_t* s = tile.at(tx, ty);
            uint8_t* d = sheet.at(x + tx, y + ty);
            const int a = tile.channels == 4 ? s[3] : 255;
            for (int ch = 0; ch < 3; ++ch)
                d[ch] = uint8_t((s[ch] * a + d[ch] * (255 - a) + 127) / 255);
        }
    }
}

void Label(Image8& sheet, int x, int y, const std::string& text) {
    Plane mask(kTileW, kLabelH);
    DrawText(mask, 4.0f, 5.0f, text, 2.0f);
    for (int ty = 0; ty < kLabelH; ++ty)
        for (int tx = 0; tx < kTileW; ++tx) {
            const float m = mask.at(tx, ty);
            uint8_t* d = sheet.at(x + tx, y + ty);
            for (int ch = 0; ch < 3; ++ch)
                d[ch] = uint8_t(float(d[ch]) + (235.0f - float(d[ch])) * m);
        }
}

bool WriteSheet(const std::string& dir, const std::string& outPath, const Image8* photo) {
    const std::vector<std::string> names = ImageNames(dir);
    if (names.empty()) {
        std::fprintf(stderr, "tintaglow-resgen: no images in %s\n", dir.c_str());
        return false;
    }
    // Rounds up so that a part-filled last row gets its space: 7 names give (7 + 2) / 3 = 3 rows,
    // and the sheet is then 12 + 3 * 394 = 1194 pixels high.
    const int rows = int((names.size() + kColumns - 1) / kColumns);
    Image8 sheet(kGap + kColumns * (kTileW + kGap), kGap + rows * (kTileH + kLabelH + kGap), 3);
    std::fill(sheet.px.begin(), sheet.px.end(), uint8_t(48));
    for (size_t i = 0; i < names.size(); ++i) {
        Image8 img;
        if (!LoadRgba(sx::PathJoin(dir, names[i]), img)) {
            std::fprintf(stderr, "tintaglow-resgen: cannot decode %s\n", names[i].c_str());
            return false;
        }
        // The picture is stretched to the tile's shape whatever its own proportions. The backdrop
        // has the same size, so both reach ApplyBorder at 480 x 360. The label still gives the
        // picture's original size.
        Image8 tile = Reduce(img, kTileW, kTileH);
        if (photo)
            tile = ApplyBorder(*photo, tile);
        const int x = kGap + int(i % kColumns) * (kTileW + kGap);
        const int y = kGap + int(i / kColumns) * (kTileH + kLabelH + kGap);
        Paste(sheet, tile, x, y);
        Label(sheet, x, y + kTileH, names[i] + "  " + std::to_string(img.w) + " x " + std::to_string(img.h));
    }
    const bool ok = WritePng(outPath, sheet);
    if (ok)
        std::printf("wrote %s\n", outPath.c_str());
    return ok;
}

// The paper a border is shown on: a sample photograph toned sepia, or plain paper without one.
Image8 BorderBackdrop(const std::string& resourceDir) {
    Image8 photo;
    if (!LoadRgba(sx::PathJoin(resourceDir, "samples/coffee.jpg"), photo))
        return FlatPicture(kTileW, kTileH, Rgb8(214, 196, 162), true);
    Image8 tile = Reduce(photo, kTileW, kTileH);
    for (size_t i = 0; i < tile.px.size(); i += 4) {
        // 765 is 3 * 255, so l is the plain mean of the channels as 0..1. Black becomes (40, 25,
        // 10) and white (255, 225, 180); alpha is left as decoded.
        const float l = (float(tile.px[i]) + float(tile.px[i + 1]) + float(tile.px[i + 2])) / 765.0f;
        tile.px[i] = uint8_t(std::min(255.0f, 40.0f + 215.0f * l));
        tile.px[i + 1] = uint8_t(std::min(255.0f, 25.0f + 200.0f * l));
        tile.px[i + 2] = uint8_t(std::min(255.0f, 10.0f + 170.0f * l));
    }
    return tile;
}

} // namespace

bool WriteContactSheets(const std::string& resourceDir, const std::string& outDir) {
    if (!sx::IsDirectory(outDir) && !sx::CreateDirectory(outDir)) {
        std::fprintf(stderr, "tintaglow-resgen: cannot create %s\n", outDir.c_str());
        return false;
    }
    const Image8 photo = BorderBackdrop(resourceDir);
    // Both results are stored before they are combined, so the borders sheet is still attempted
    // when the textures sheet fails.
    const bool a =
        WriteSheet(sx::PathJoin(resourceDir, "Overlays"), sx::PathJoin(outDir, "textures.png"), nullptr);
    const bool b =
        WriteSheet(sx::PathJoin(resourceDir, "OldBorders"), sx::PathJoin(outDir, "borders.png"), &photo);
    return a && b;
}

} // namespace resgen
