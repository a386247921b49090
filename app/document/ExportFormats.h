// SPDX-License-Identifier: GPL-3.0-or-later
// The export's format menu: index 0 JPEG, 1 TIFF, 2 PNG. The menu starts on
// the photograph's own format and, when the user picks another, the name in
// the save panel takes that format's upper-case extension. Extensions are
// compared ignoring case.
#pragma once

#include <string>

// 0 for "jpg"; 1 for "tif" or "tiff"; 2 for anything else (png, psd, jpeg...).
int TgExportFormatIndexForPath(const std::string& path);
// "JPG", "TIF", "PNG" for 0, 1, 2; "TIFF" for any other index.
std::string TgExportExtensionForIndex(int index);
// The name field's new text: the last component of path with its extension
// replaced by the chosen format's ("a.jpg", 2 -> "a.PNG").
std::string TgExportNameForFormat(const std::string& path, int index);
