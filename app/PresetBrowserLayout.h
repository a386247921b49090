// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preset browser puts things, in pane points with the origin at the
// top left and y growing downward. Pure arithmetic on whole points: no
// widgets, so the layout can be checked on its own.
//
// The pane is, from the top: the strip of category tiles (one per effect,
// each as large as its picture, flowing in rows), the scrolling grid of
// preset tiles, and a 26-point bar holding the edit button.
#pragma once

#include <vector>

inline constexpr int kTgPresetTileSize = 103;    // square preset tile, also the column width
inline constexpr int kTgPresetRowHeight = 128;   // tile, name label and gap
inline constexpr int kTgPresetGridTop = 5;       // first row starts this far below the top
inline constexpr int kTgPresetLabelHeight = 20;  // name label under each tile
inline constexpr int kTgDeleteButtonOffsetX = 8; // delete button, from the tile's corner
inline constexpr int kTgSmallButtonSize = 17;    // edit and delete buttons are square
inline constexpr int kTgBottomBarWidth = 320;
inline constexpr int kTgBottomBarHeight = 26;
inline constexpr int kTgEditButtonX = 280; // inside the bar
inline constexpr int kTgEditButtonY = 3;

struct TgBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TgBox&) const = default;
};

struct TgStripLayout {
    std::vector<TgBox> tiles; // one per category, in list order
    int height = 0;           // from the pane's top to the bottom of the strip
};

// Flows tiles of the given sizes from (0, 0) left to right. After placing a
// tile the next row starts when another tile of that same width would end
// beyond the pane (x + w - 1 > paneWidth), one tile height further down.
// The height counts the last row only when it holds a tile.
TgStripLayout TgLayOutCategoryStrip(const std::vector<TgBox>& sizes, int paneWidth);

// Whole tiles across the grid's width; a grid narrower than one tile still
// gets one column (its right part is then cut off, not dropped).
int TgPresetGridColumns(int gridWidth);
// Rows needed for count presets in columns columns (columns >= 1).
int TgPresetGridRows(int count, int columns);

// Preset k of the list: column k mod columns, row k div columns.
TgBox TgPresetTileBox(int k, int columns);
TgBox TgPresetLabelBox(const TgBox& tile);
TgBox TgDeleteButtonBox(const TgBox& tile);
// The grid's content: columns x 103 by rows x 128.
TgBox TgPresetDocumentBox(int count, int columns);
