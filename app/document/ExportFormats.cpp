// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportFormats.h"

#include "SxFiles.h"

#include <strings.h>

int TgExportFormatIndexForPath(const std::string& path) {
    const std::string ext = sx::PathExtension(path);
    // strcasecmp answers 0 for equal strings.
    if (strcasecmp(ext.c_str(), "jpg") == 0)
        return 0;
    if (strcasecmp(ext.c_str(), "tiff") == 0 || strcasecmp(ext.c_str(), "tif") == 0)
        return 1;
    return 2;
}

// The three menu extensions map back to their own index in TgExportFormatIndexForPath, which
// ignores case.
std::string TgExportExtensionForIndex(int index) {
    switch (index) {
    case 0:
        return "JPG";
    case 1:
        return "TIF";
    case 2:
        return "PNG";
    default:
        return "TIFF";
    }
}

std::string TgExportNameForFormat(const std::string& path, int index) {
    // "photos/a.jpg" with index 1 becomes "photos/a.TIF", then "a.TIF": the folder goes last.
    return sx::PathLastComponent(sx::PathDeletingExtension(path) + "." + TgExportExtensionForIndex(index));
}
