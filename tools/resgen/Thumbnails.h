// SPDX-License-Identifier: GPL-3.0-or-later
// The 100 x 100 tiles of the image lists, and the soft-light preview the
// border tiles and contact sheets share.
#pragma once

#include "Canvas.h"
#include "Catalog.h"

namespace resgen {

constexpr int kThumbSize = 100;

// The list tile of a drawn resource: a texture's centre square reduced; a
// border as it cuts a plain paper, on transparency; "none" as a crossed-out circle.
Image8 Thumbnail(const Resource& r, const Image8& full);

// A border applied the way the effects apply it: its colours merged into
// paper by soft light (the effects' integer formula), its alpha kept. paper
// must have border's size and be opaque RGB or RGBA.
Image8 ApplyBorder(const Image8& paper, const Image8& border);

// The tile of a "none" entry.
Image8 NoneTile(int size);

} // namespace resgen
