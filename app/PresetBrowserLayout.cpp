// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetBrowserLayout.h"

#include <algorithm>

// Computes where the category strip and the preset grid put their boxes; one grid must use the
// same column count in each call.
TgStripLayout TgLayOutCategoryStrip(const std::vector<TgBox>& sizes, int paneWidth) {
    TgStripLayout strip;
    int x = 0;
    int y = 0;
    int lastHeight = 0;
    for (const TgBox& size : sizes) {
        strip.tiles.push_back({x, y, size.width, size.height});
        lastHeight = size.height;
        x += size.width;
        // The test looks ahead with the width of the tile just placed.
        if (x + size.width - 1 > paneWidth) {
            y += size.height;
            x = 0;
        }
    }
    // x is 0 when the last tile closed its row or there are no tiles, and then y is already the
    // full height.
    strip.height = x != 0 ? y + lastHeight : y;
    return strip;
}

int TgPresetGridColumns(int gridWidth) {
    return std::max(1, gridWidth / kTgPresetTileSize);
}

int TgPresetGridRows(int count, int columns) {
    // Rounds up: 7 presets in 3 columns give (7 + 2) / 3 = 3 rows.
    return count <= 0 ? 0 : (count + columns - 1) / columns;
}

TgBox TgPresetTileBox(int k, int columns) {
    // With 3 columns, k = 4 lands in column 1, row 1: x = 103, y = 5 + 128 = 133.
    return {kTgPresetTileSize * (k % columns), kTgPresetGridTop + kTgPresetRowHeight * (k / columns),
            kTgPresetTileSize, kTgPresetTileSize};
}

TgBox TgPresetLabelBox(const TgBox& tile) {
    return {tile.x, tile.y + kTgPresetTileSize, kTgPresetTileSize, kTgPresetLabelHeight};
}

TgBox TgDeleteButtonBox(const TgBox& tile) {
    return {tile.x + kTgDeleteButtonOffsetX, tile.y, kTgSmallButtonSize, kTgSmallButtonSize};
}

TgBox TgPresetDocumentBox(int count, int columns) {
    // The top gap needs no extra height: 5 + 103 + 20 is 128, so the last label ends at the bottom
    // edge.
    return {0, 0, columns * kTgPresetTileSize, TgPresetGridRows(count, columns) * kTgPresetRowHeight};
}
