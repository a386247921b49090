// SPDX-License-Identifier: GPL-3.0-or-later
// Background and border images of the application bundle, found by a bare
// file name inside one of its image folders (R/Overlays/N and so on, R being
// the resource folder of the platform services), and the user's own, found
// by the same names in U/Textures and U/Borders (U the application's user
// data folder, $XDG_DATA_HOME/Tintaglow). A shipped file wins when names
// clash, so shipped presets look the same everywhere.
//
// Names come from preset records, which anyone can hand the program, so a
// name is only ever a file inside its folder: one containing a path
// separator (or a NUL), the names "." and "..", and the empty name load
// nothing.
#pragma once

#include "SxImage.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kOverlaysFolder = "Overlays";       // background textures
inline constexpr const char* kBackgroundsFolder = "Backgrounds"; // older background textures
inline constexpr const char* kOldBordersFolder = "OldBorders";   // border images

bool TgIsBareImageName(const std::string& name);

// Whether a file name ends in the extension of an image type the decoders
// read (jpg, jpeg, png, tif, tiff, psd, heic, heif, avif, webp, gif, bmp),
// ignoring letter case: the user's folders list only these.
bool TgIsImageFileName(const std::string& name);

// U/Textures for kOverlaysFolder, U/Borders for kOldBordersFolder; empty for
// any other folder (the user's images sit beside no other list).
std::string TgUserImageFolder(const std::string& folder);
// Where the file a name stands for lies: R/folder/name, else the user's
// folder's; empty when neither is a regular file or the name is not bare.
std::string TgBundleImagePath(const std::string& folder, const std::string& name);
// A list's names: the shipped folder's image files sorted ignoring letter
// case, then the user's that no shipped file already has, sorted likewise.
// Portrait forms and hidden files are left out; listed picks the shipped
// file names a list shows, TgIsImageFileName the user's.
std::vector<std::string> TgListBundleImages(const std::string& folder,
                                            bool (*listed)(const std::string& name));
// Whether the name is one of the user's own images (not a shipped one).
bool TgIsUserImage(const std::string& folder, const std::string& name);

// The decoded image, or null when the name is not bare or the file is
// missing or does not decode. The last few images decoded are kept (checked
// against the file's identity, size and change time on every call), so
// choosing a texture again, switching presets or making both effects' defaults
// costs nothing: the image is shared, read-only, not copied.
std::shared_ptr<const sx::ImageRgbaBytes> TgLoadBundleImage(const std::string& folder, const std::string& name);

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
