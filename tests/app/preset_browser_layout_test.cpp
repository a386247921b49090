// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetBrowserLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ColumnsCase {
    const char* name;
    int gridWidth;
    int columns;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) {
    *os << c.name;
}

class PresetGridColumns : public testing::TestWithParam<ColumnsCase> {};

TEST_P(PresetGridColumns, WholeTilesAcrossAtLeastOne) {
    EXPECT_EQ(TgPresetGridColumns(GetParam().gridWidth), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PresetGridColumns,
    testing::Values(ColumnsCase{"Pane320", 320, 3},     // the usual pane
                    ColumnsCase{"Exactly309", 309, 3},  // three tiles fit exactly
                    ColumnsCase{"Just308", 308, 2},     // one point short of three
                    ColumnsCase{"OneTile103", 103, 1},  // one tile fits exactly
                    ColumnsCase{"Narrower102", 102, 1}, // no whole tile: still one column
                    ColumnsCase{"Zero", 0, 1},          // a pane not laid out yet
                    ColumnsCase{"Negative", -40, 1}),   // a grid squeezed below nothing
    [](const testing::TestParamInfo<ColumnsCase>& info) { return std::string(info.param.name); });

TEST(PresetGridLayout, SevenPresetsInThreeColumns) {
    const int columns = TgPresetGridColumns(320);
    EXPECT_EQ(TgPresetGridRows(7, columns), 3);
    EXPECT_EQ(TgPresetDocumentBox(7, columns), (TgBox{0, 0, 309, 384}));
    const TgBox seventh = TgPresetTileBox(6, columns);
    EXPECT_EQ(seventh, (TgBox{0, 261, 103, 103}));
    EXPECT_EQ(TgPresetLabelBox(seventh), (TgBox{0, 364, 103, 20}));
    EXPECT_EQ(TgDeleteButtonBox(seventh), (TgBox{8, 261, 17, 17}));
    EXPECT_EQ(TgPresetTileBox(5, columns), (TgBox{206, 133, 103, 103})) << "rows fill left to right";
    EXPECT_EQ(TgPresetGridRows(0, columns), 0);
}

struct StripCase {
    const char* name;
    std::vector<TgBox> sizes;
    int paneWidth;
    std::vector<TgBox> tiles;
    int height;
};

void PrintTo(const StripCase& c, std::ostream* os) {
    *os << c.name;
}

class CategoryStrip : public testing::TestWithParam<StripCase> {};

TEST_P(CategoryStrip, FlowsInRows) {
    const TgStripLayout strip = TgLayOutCategoryStrip(GetParam().sizes, GetParam().paneWidth);
    EXPECT_EQ(strip.tiles, GetParam().tiles);
    EXPECT_EQ(strip.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, CategoryStrip,
    testing::Values(
        // Both tiles on one row; the look-ahead then closes the row.
        StripCase{"TwoFitIn320",
                  {{0, 0, 150, 100}, {0, 0, 150, 100}},
                  320,
                  {{0, 0, 150, 100}, {150, 0, 150, 100}},
                  100},
        // The look-ahead after the first tile already fails: one tile per row.
        StripCase{"OnePerRowIn298",
                  {{0, 0, 150, 100}, {0, 0, 150, 100}},
                  298,
                  {{0, 0, 150, 100}, {0, 100, 150, 100}},
                  200},
        // The last row is still open (x != 0): its height counts.
        StripCase{
            "OpenLastRow", {{0, 0, 100, 50}, {0, 0, 100, 40}}, 320, {{0, 0, 100, 50}, {100, 0, 100, 40}}, 40},
        StripCase{"NoEffects", {}, 320, {}, 0}),
    [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

} // namespace
