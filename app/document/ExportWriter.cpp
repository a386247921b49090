#include "ExportWriter.h"

#include "ExportFormats.h"

#include "SxBlend.h"
#include "SxFiles.h"
#include "SxImageEncode.h"


std::unique_ptr<SxImageRgbaBytes> TgFlattenOntoWhite(const SxImageRgbaBytes& render) {
    auto flat = std::make_unique<SxImageRgbaBytes>(render.width, render.height);
    SxImageFill(flat.get(), SxRgba(255, 255, 255, 255));
    SxImageCompositeOver(flat.get(), &render);
    return flat;
}

bool TgWriteExportFile(const SxImageRgbaBytes& render, const std::string& path, std::string* reason,
                       const SxEncodeProgress& progress) {
    const std::string extension = SxPathExtension(path);
    if (TgIsJpegExtension(extension))
        return SxWriteJPEGOverWhite(&render, path, 1.0f, reason, progress);
    if (!TgIsExportExtension(extension)) {
        if (reason)
            *reason = "the extension \"" + extension + "\" is not one of jpg, jpeg, png, tif, tiff";
        return false;
    }
    return SxImageSaveToFile(&render, path, reason, progress);
}
