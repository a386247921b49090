#include "SxFiles.h"
#include "SxImageEncode.h"

#include <strings.h>

bool SxImageSaveToFile(const SxImageRgbaBytes* img, const std::string& path, std::string* reason,
                       const SxEncodeProgress& progress) {
    const std::string ext = SxPathExtension(path);
    const char* e = ext.c_str();
    if (strcasecmp(e, "jpg") == 0)
        return SxWriteJPEG(img, path, 1.0f, reason, progress);
    if (strcasecmp(e, "png") == 0)
        return SxWritePNG(img, path, reason, progress);
    if (strcasecmp(e, "tiff") == 0 || strcasecmp(e, "tif") == 0)
        return SxWriteTIFF(img, path, reason, progress);
    if (reason)
        *reason = "the extension \"" + ext + "\" is not one of jpg, png, tif, tiff";
    return false;
}
