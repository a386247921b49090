// SPDX-License-Identifier: GPL-3.0-or-later
// The export's format menu: index 0 JPEG, 1 TIFF, 2 PNG. The menu starts on
// the photograph's own format and, when the user picks another, the name in
// the save panel takes that format's upper-case extension. Extensions are
// compared ignoring case.
#pragma once

#include <string>

// "jpg" or "jpeg": the two spellings of a JPEG file.
bool TgIsJpegExtension(const std::string& extension);
// The extensions an export may be written under: jpg, jpeg, png, tif, tiff.
bool TgIsExportExtension(const std::string& extension);
// 0 for "jpg" or "jpeg"; 1 for "tif" or "tiff"; 2 for anything else (png, psd...).
int TgExportFormatIndexForPath(const std::string& path);
// "JPG", "TIF", "PNG" for 0, 1, 2; "TIFF" for any other index.
std::string TgExportExtensionForIndex(int index);
// The name field's new text: the last component of path with its extension
// replaced by the chosen format's ("a.jpg", 2 -> "a.PNG").
std::string TgExportNameForFormat(const std::string& path, int index);
