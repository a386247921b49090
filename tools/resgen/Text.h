// SPDX-License-Identifier: GPL-3.0-or-later
// Labels for the browser pictures, the "none" tiles and the contact sheets,
// drawn with the small built-in block font of stb_easy_font.
#pragma once

#include "Plane.h"

#include <string>

namespace resgen {

// Width in pixels of text drawn at the given scale (the font is about 7 pixels high at scale 1).
float TextWidth(const std::string& text, float scale);

// Adds anti-aliased coverage of text with its top-left corner at (x, y).
void DrawText(Plane& mask, float x, float y, const std::string& text, float scale);

} // namespace resgen
