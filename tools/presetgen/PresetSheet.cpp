// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetSheet.h"

#include "PresetNames.h"
#include "PresetThumbnail.h"
#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace presetgen {

namespace {

// Finds preset thumbnails on disk, pastes them with labels onto one in-memory image and saves it
// as a PNG. Both public functions work in two passes: the first adds up the height of the blocks
// so the sheet can be allocated, the second walks the same blocks with a running y and draws. The
// two passes must use the same header, tile, label and gap sums, or tiles run past the bottom or
// leave a blank strip. A thumbnail that does not decode ends the run before WriteSheet, so no
// partial sheet is written.
constexpr int kTile = kPresetThumbnailSize;
constexpr int kLabelH = 24;
constexpr int kHeaderH = 34;
constexpr int kGap = 12;
constexpr int kColumns = 6;
constexpr sx::RgbaBytes kSheetColour{255, 48, 48, 48};

struct Block {
    std::string effect;
    std::vector<std::string> thumbnails; // paths, sorted by preset name
};

// Sorting both levels keeps the layout independent of the order in which the directory listing
// arrives. Effects without thumbnails are left out, so an empty result means there is nothing to
// draw and each block has at least one tile.
std::vector<Block> FindThumbnails(const std::string& resources) {
    const std::string root = sx::PathJoin(resources, "EffectPresets");
    std::vector<std::string> effects = sx::ListDirectory(root);
    std::sort(effects.begin(), effects.end());
    std::vector<Block> blocks;
    for (const std::string& effect : effects) {
        const std::string folder = sx::PathJoin(root, effect);
        std::vector<std::string> names = sx::ListDirectory(folder);
        std::sort(names.begin(), names.end());
        Block block{effect, {}};
        // The dot is put back before comparing because the constant is matched with its leading
        // dot.
        for (const std::string& name : names)
            if ("." + sx::PathExtension(name) == kPresetThumbnailExtension)
                block.thumbnails.push_back(sx::PathJoin(folder, name));
        if (!block.thumbnails.empty())
            blocks.push_back(std::move(block));
    }
    return blocks;
}

// Light text on the sheet with its top-left corner at (x, y), clipped to width.
void Label(sx::ImageRgbaBytes& sheet, int x, int y, int width, int height, const std::string& text,
           float scale) {
    // The text is drawn into a mask of the label's own size, which is what cuts long names at
    // width.
    resgen::Plane mask(width, height);
    resgen::DrawText(mask, 2.0f, 4.0f, text, scale);
    for (int ty = 0; ty < height && y + ty < sheet.height; ++ty) {
        sx::RgbaBytes* row = sx::ImageRow(&sheet, y + ty);
        const float* coverage = mask.row(ty);
        for (int tx = 0; tx < width && x + tx < sheet.width; ++tx) {
            sx::RgbaBytes& d = row[x + tx];
            // Coverage is capped at 1 so the blend stops at 235. On a background of 48, coverage
            // 0.5 gives 141, while an uncapped 1.2 would give 272, too large for a byte.
            const float m = std::min(1.0f, coverage[tx]);
            d.red = uint8_t(float(d.red) + (235.0f - float(d.red)) * m);
            d.green = uint8_t(float(d.green) + (235.0f - float(d.green)) * m);
            d.blue = uint8_t(float(d.blue) + (235.0f - float(d.blue)) * m);
        }
    }
}

// Clips at the sheet's right and bottom edges only, so x and y must not be negative.
void Paste(sx::ImageRgbaBytes& sheet, const sx::ImageRgbaBytes& tile, int x, int y) {
    const int w = std::min(tile.width, sheet.width - x);
    for (int ty = 0; ty < tile.height && y + ty < sheet.height; ++ty)
        std::copy_n(sx::ImageRow(&tile, ty), w, sx::ImageRow(&sheet, y + ty) + x);
}

bool WriteSheet(const sx::ImageRgbaBytes& sheet, const std::string& outPath) {
    // A failure to create the folder does not throw and is not reported here; the write that
    // follows then fails and gives the reason.
    std::error_code ec;
    std::filesystem::create_directories(sx::PathDeletingLastComponent(outPath), ec);
    std::string why;
    if (!sx::WritePNG(&sheet, outPath, &why)) {
        std::fprintf(stderr, "tintaglow-presetgen: cannot write %s: %s\n", outPath.c_str(), why.c_str());
        return false;
    }
    std::printf("wrote %s\n", outPath.c_str());
    return true;
}

} // namespace

bool WritePresetGrid(const std::vector<std::string>& builds, const std::string& outPath) {
    std::vector<std::vector<Block>> found;
    for (const std::string& build : builds)
        found.push_back(FindThumbnails(build));
    // The first build decides which presets get rows, so it alone must hold thumbnails. The
    // emptiness test on found comes first because front() needs an element.
    if (found.empty() || found.front().empty()) {
        std::fprintf(stderr, "tintaglow-presetgen: no preset thumbnails to lay out\n");
        return false;
    }
    const int columns = int(builds.size());
    const int cell = kTile + kGap;
    int height = kGap;
    // With 200-pixel tiles a row takes 200 + 24 + 12 = 236, so an effect with two presets adds 34
    // + 472 = 506.
    for (const Block& block : found.front())
        height += kHeaderH + int(block.thumbnails.size()) * (kTile + kLabelH + kGap);
    sx::ImageRgbaBytes sheet(kGap + columns * cell, height);
    sx::ImageFill(&sheet, kSheetColour);

    int y = kGap;
    for (size_t b = 0; b < found.front().size(); ++b) {
        const Block& block = found.front()[b];
        Label(sheet, kGap, y, sheet.width - kGap, kHeaderH, block.effect, 3.0f);
        y += kHeaderH;
        for (const std::string& first : block.thumbnails) {
            const std::string name = sx::PathLastComponent(first);
            for (int c = 0; c < columns; ++c) {
                // The same effect and file name are looked up in each build; a preset absent from
                // a later one fails the whole grid.
                const std::string path = sx::PathJoin(sx::PathJoin(sx::PathJoin(builds[size_t(c)], "EffectPresets"),
                                                                   block.effect),
                                                      name);
                const std::unique_ptr<sx::ImageRgbaBytes> tile(sx::DecodeImageFile(path));
                if (!tile) {
                    std::fprintf(stderr, "tintaglow-presetgen: cannot decode %s\n", path.c_str());
                    return false;
                }
                Paste(sheet, *tile, kGap + c * cell, y);
            }
            // One label serves the whole row, so it may span all columns.
            Label(sheet, kGap, y + kTile, sheet.width - kGap, kLabelH, sx::PathDeletingExtension(name), 1.6f);
            y += kTile + kLabelH + kGap;
        }
    }
    return WriteSheet(sheet, outPath);
}

bool WritePresetSheet(const std::string& resources, const std::string& outPath) {
    const std::vector<Block> blocks = FindThumbnails(resources);
    if (blocks.empty()) {
        std::fprintf(stderr, "tintaglow-presetgen: no preset thumbnails under %s\n", resources.c_str());
        return false;
    }
    const int cell = kTile + kGap;
    int height = kGap;
    // The division rounds up to whole rows: 6 thumbnails give 11 / 6 = 1, and 7 give 12 / 6 = 2.
    for (const Block& block : blocks)
        height +=
            kHeaderH + int((block.thumbnails.size() + kColumns - 1) / kColumns) * (kTile + kLabelH + kGap);
    sx::ImageRgbaBytes sheet(kGap + kColumns * cell, height);
    sx::ImageFill(&sheet, kSheetColour);

    int y = kGap;
    for (const Block& block : blocks) {
        Label(sheet, kGap, y, sheet.width - kGap, kHeaderH, block.effect, 3.0f);
        y += kHeaderH;
        for (size_t i = 0; i < block.thumbnails.size(); ++i) {
            const std::string& path = block.thumbnails[i];
            const std::unique_ptr<sx::ImageRgbaBytes> tile(sx::DecodeImageFile(path));
            if (!tile) {
                std::fprintf(stderr, "tintaglow-presetgen: cannot decode %s\n", path.c_str());
                return false;
            }
            // Tiles fill row by row: i = 7 lands in column 1 of row 1, at x = 12 + 212 = 224.
            const int x = kGap + int(i % kColumns) * cell;
            const int ty = y + int(i / kColumns) * (kTile + kLabelH + kGap);
            Paste(sheet, *tile, x, ty);
            // Limited to the tile's width so that a long name is cut instead of running under the
            // next tile.
            Label(sheet, x, ty + kTile, kTile, kLabelH,
                  sx::PathDeletingExtension(sx::PathLastComponent(path)), 1.6f);
        }
        y += int((block.thumbnails.size() + kColumns - 1) / kColumns) * (kTile + kLabelH + kGap);
    }

    return WriteSheet(sheet, outPath);
}

} // namespace presetgen
