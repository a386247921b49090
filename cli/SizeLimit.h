// SPDX-License-Identifier: GPL-3.0-or-later
// --max-size, --width and --height: the size a photograph is reduced to
// before it is rendered, so that grain and paper are made at that size and
// keep their look. A photograph is never enlarged.
#pragma once

#include <string>

struct TgSizeLimit {
    int longerSide = 0; // 0: no limit
    int width = 0;
    int height = 0;

    bool any() const { return longerSide > 0 || width > 0 || height > 0; }
};

struct TgPixelSize {
    int width = 0;
    int height = 0;
};

// The largest size of the photograph's aspect within every limit given,
// rounded to whole pixels (at least one each way); the photograph's own size
// when it fits already.
TgPixelSize TgFitWithin(TgPixelSize photo, const TgSizeLimit& limit);

// A limit as typed: a whole number of pixels from 1 to 1000000.
bool TgParsePixels(const std::string& text, int* pixels);
