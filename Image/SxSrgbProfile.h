// SPDX-License-Identifier: GPL-3.0-or-later
// The sRGB colour profile every written file carries, so that viewers and
// editors know what the pixels mean (the decoder turns every input into sRGB).
#pragma once

#include <string>

namespace sx {

// The ICC profile bytes (lcms2's sRGB, about 3 KB), made once and shared.
// Empty only when the profile could not be made; writers then write none.
const std::string& SrgbIccProfile();

} // namespace sx
