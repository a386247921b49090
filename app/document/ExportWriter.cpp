// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportWriter.h"

#include "ExportFormats.h"

#include "SxBlend.h"
#include "SxFiles.h"
#include "SxImageEncode.h"

std::unique_ptr<sx::ImageRgbaBytes> TgFlattenOntoWhite(const sx::ImageRgbaBytes& render) {
    auto flat = std::make_unique<sx::ImageRgbaBytes>(render.width, render.height);
    sx::ImageFill(flat.get(), sx::Rgba(255, 255, 255, 255));
    sx::ImageCompositeOver(flat.get(), &render);
    return flat;
}

bool TgWriteExportFile(const sx::ImageRgbaBytes& render, const std::string& path, std::string* reason,
                       const sx::EncodeProgress& progress, const sx::PhotoMetadata* metadata) {
    const std::string extension = sx::PathExtension(path);
    if (TgIsJpegExtension(extension))
        return sx::WriteJPEGOverWhite(&render, path, 1.0f, reason, progress, metadata);
    if (!TgIsExportExtension(extension)) {
        if (reason)
            *reason = "the extension \"" + extension + "\" is not one of jpg, jpeg, png, tif, tiff";
        return false;
    }
    return sx::ImageSaveToFile(&render, path, reason, progress, metadata);
}
