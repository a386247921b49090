// SPDX-License-Identifier: GPL-3.0-or-later
// Background and border images may ship with every byte of the file shifted
// up by this amount, modulo 256. The resource loader tries the plain bytes
// first and the shifted-back bytes second; the resource generator writes
// with the same constant. Change it in both places or nowhere: it is part of
// the format of every scrambled resource.
#pragma once

#include <cstdint>

namespace sx {

constexpr uint8_t ResourceScrambleShift = 0x4D;

} // namespace sx
