// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeLimit.h"

#include <charconv>
#include <cstdint>

namespace {

// One side bounded by a limit: the ratio limit / side, kept as a fraction so
// that the tightest limit is found exactly.
struct Bound {
    int64_t limit = 0;
    int64_t side = 0;

    bool tighterThan(const Bound& other) const { return limit * other.side < other.limit * side; }
};

} // namespace

TgPixelSize TgFitWithin(TgPixelSize photo, const TgSizeLimit& limit) {
    const int64_t w = photo.width, h = photo.height;
    if (w <= 0 || h <= 0)
        return photo;
    Bound tightest{1, 1}; // a scale of one: never enlarge
    const auto consider = [&](int64_t bound, int64_t side) {
        if (bound > 0 && Bound{bound, side}.tighterThan(tightest))
            tightest = Bound{bound, side};
    };
    consider(limit.longerSide, w > h ? w : h);
    consider(limit.width, w);
    consider(limit.height, h);
    if (tightest.side == 1 && tightest.limit == 1)
        return photo;
    // Each side scaled by limit / side and rounded to the nearest pixel; the
    // side that sets the scale comes out at its limit exactly.
    const auto scaled = [&](int64_t side) {
        const int64_t n = (side * tightest.limit * 2 + tightest.side) / (tightest.side * 2);
        return int(n < 1 ? 1 : n);
    };
    return TgPixelSize{scaled(w), scaled(h)};
}

bool TgParsePixels(const std::string& text, int* pixels) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *pixels);
    return ec == std::errc() && end == text.data() + text.size() && *pixels >= 1 && *pixels <= 1000000;
}
