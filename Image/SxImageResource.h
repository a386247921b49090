// SPDX-License-Identifier: GPL-3.0-or-later
// Image resources: background textures, borders and other images shipped in
// the application's resource folder, some of them stored scrambled.
//
// Contract:
// - The resource folder is a process setting made by the platform layer at
//   start-up (SetResourceFolder). Until it is set, the environment variable
//   TINTAGLOW_RESOURCES names it; without either there is none.
// - LoadImageResource takes an absolute path that exists, else a path
//   relative to the resource folder. It decodes the plain bytes first and,
//   when they do not decode, the bytes shifted back by ResourceScrambleShift
//   (SxResourceScramble.h). It returns a new buffer the caller owns (decoded as
//   DecodeImageBytes does), or null when the file is missing, unreadable or
//   decodes neither way.
#pragma once

#include "SxImage.h"

#include <string>

namespace sx {

void SetResourceFolder(const std::string& folder);
std::string ResourceFolder();

ImageRgbaBytes* LoadImageResource(const std::string& path);

} // namespace sx
