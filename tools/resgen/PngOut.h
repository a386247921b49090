// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the generator's pictures as PNG files, optionally scrambled.
//
// Encoding is libpng with fixed settings (compression level, filters), so
// the same pixels always give the same bytes. Files are replaced atomically:
// an interrupted build never leaves a half-written resource behind.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

std::vector<uint8_t> EncodePng(const Image8& img);

// Adds sx::ResourceScrambleShift to every byte (mod 256): the stored form the
// resource loader undoes.
void Scramble(std::vector<uint8_t>& bytes);

// Encodes and writes img to path, as JPEG when the name ends ".jpg" (see
// JpegOut.h), else as PNG; false with a message on stderr on failure.
bool WritePng(const std::string& path, const Image8& img, bool scrambled = false);

} // namespace resgen
