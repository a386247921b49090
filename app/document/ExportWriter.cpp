#include "ExportWriter.h"

#include "SxBlend.h"
#include "SxFiles.h"
#include "SxImageEncode.h"

#include <strings.h>

std::unique_ptr<SxImageRgbaBytes> TgFlattenOntoWhite(const SxImageRgbaBytes& render) {
    auto flat = std::make_unique<SxImageRgbaBytes>(render.width, render.height);
    SxImageFill(flat.get(), SxRgba(255, 255, 255, 255));
    SxImageCompositeOver(flat.get(), &render);
    return flat;
}

bool TgWriteExportFile(const SxImageRgbaBytes& render, const std::string& path, std::string* reason) {
    if (strcasecmp(SxPathExtension(path).c_str(), "jpg") == 0)
        return SxWriteJPEGOverWhite(&render, path, 1.0f, reason);
    return SxImageSaveToFile(&render, path, reason);
}
