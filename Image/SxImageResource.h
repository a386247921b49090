// Image resources: background textures, borders and other images shipped in
// the application's resource folder, some of them stored scrambled.
//
// Contract:
// - The resource folder is a process setting made by the platform layer at
//   start-up (SxSetResourceFolder). Until it is set, the environment variable
//   TINTAGLOW_RESOURCES names it; without either there is none.
// - SxLoadImageResource takes an absolute path that exists, else a path
//   relative to the resource folder. It decodes the plain bytes first and,
//   when they do not decode, the bytes shifted back by SxResourceScrambleShift
//   (SxResourceScramble.h). It returns a new buffer the caller owns (decoded as
//   SxDecodeImageBytes does), or null when the file is missing, unreadable or
//   decodes neither way.
#pragma once

#include "SxImage.h"

#include <string>

void SxSetResourceFolder(const std::string& folder);
std::string SxResourceFolder();

SxImageRgbaBytes* SxLoadImageResource(const std::string& path);
