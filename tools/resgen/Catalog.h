// SPDX-License-Identifier: GPL-3.0-or-later
// The list of everything the generator writes: folder, file name, size,
// whether it is stored scrambled, and the function that draws it.
#pragma once

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace resgen {

enum class Kind {
    Texture, // a background in "Overlays": opaque, stretched over the photo
    Border,  // a border in "OldBorders": colours merged by soft light, alpha cuts
    None,    // the "none" entry of a list; its thumbnail says "none"
    Picture, // a browser picture or icon, written as drawn
};

struct Resource {
    std::string folder; // relative to the resource folder; "" for the top level
    std::string name;
    int w = 0;
    int h = 0;
    Kind kind = Kind::Picture;
    bool scrambled = false;
    bool scalable = true; // reduced with --scale (textures and borders only)
    // A border whose drawing would distort when stretched onto a portrait
    // picture also ships name.portrait.png at h x w: the landscape drawing
    // turned a quarter (a symmetric pattern: film, perforations, scallops), or
    // drawn again at the portrait size (a frame with one deep margin).
    enum class Portrait { None, Rotated, Redrawn } portrait = Portrait::None;
    std::function<Image8(int w, int h)> draw;
};

std::vector<Resource> TextureResources();
std::vector<Resource> BorderResources();
std::vector<Resource> PictureResources();

// The picture turned a quarter clockwise.
Image8 RotateQuarter(const Image8& img);

// A flat opaque picture: the "none" files, which the lists show but the
// effects never stretch (0a-none.png may still be loaded as a plain paper by
// the effect whose "none" name differs, so it is neutral mid grey).
Image8 FlatPicture(int w, int h, Rgb colour, bool withAlpha);

} // namespace resgen
