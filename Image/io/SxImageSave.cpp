// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxFiles.h"
#include "SxImageEncode.h"

#include <strings.h>

namespace sx {

bool ImageSaveToFile(const ImageRgbaBytes* img, const std::string& path, std::string* reason) {
    const std::string ext = PathExtension(path);
    const char* e = ext.c_str();
    if (strcasecmp(e, "jpg") == 0)
        return WriteJPEG(img, path, 1.0f, reason);
    if (strcasecmp(e, "png") == 0)
        return WritePNG(img, path, reason);
    if (strcasecmp(e, "tiff") == 0 || strcasecmp(e, "tif") == 0)
        return WriteTIFF(img, path, reason);
    if (reason)
        *reason = "the extension \"" + ext + "\" is not one of jpg, png, tif, tiff";
    return false;
}

} // namespace sx
