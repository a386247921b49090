// SPDX-License-Identifier: GPL-3.0-or-later
// Background and border images of the application bundle, found by a bare
// file name inside one of its image folders (R/Overlays/N and so on, R being
// the resource folder of the platform services).
//
// Names come from preset records, which anyone can hand the program, so a
// name is only ever a file inside its folder: one containing a path
// separator (or a NUL), the names "." and "..", and the empty name load
// nothing.
#pragma once

#include "SxImage.h"

#include <memory>
#include <string>

inline constexpr const char* kOverlaysFolder = "Overlays";       // background textures
inline constexpr const char* kBackgroundsFolder = "Backgrounds"; // older background textures
inline constexpr const char* kOldBordersFolder = "OldBorders";   // border images

bool TgIsBareImageName(const std::string& name);

// The decoded image, or null when the name is not bare or the file is
// missing or does not decode. The last few images decoded are kept (checked
// against the file's identity, size and change time on every call), so
// choosing a texture again, switching presets or making both effects' defaults
// costs a copy instead of a decode.
std::unique_ptr<sx::ImageRgbaBytes> TgLoadBundleImage(const std::string& folder, const std::string& name);

// The name of the file in R/folder that `name` means, or empty when none:
// the name itself when that file exists; for a name without an extension,
// the first of name.png and name.jpg present; and for a name.png that is
// gone, name.jpg (the shipped paper textures were once stored as PNG, and
// presets saved then still name them so).
std::string TgFindBundleName(const std::string& folder, const std::string& name);

// A border's portrait form: "frame.png" -> "frame.portrait.png", drawn for
// pictures taller than wide. The lists show only the landscape form
// (TgIsPortraitFormName), records name only it.
std::string TgPortraitFormName(const std::string& name);
bool TgIsPortraitFormName(const std::string& name);

// Frees the kept images, e.g. before a full-size render that needs the memory.
void TgForgetBundleImages();

// ASCII letter case ignored.
bool TgSameNameIgnoringCase(const std::string& a, const std::string& b);
