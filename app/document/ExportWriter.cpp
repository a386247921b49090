// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportWriter.h"

#include "SxBlend.h"
#include "SxFiles.h"
#include "SxImageEncode.h"

#include <strings.h>

std::unique_ptr<sx::ImageRgbaBytes> TgFlattenOntoWhite(const sx::ImageRgbaBytes& render) {
    auto flat = std::make_unique<sx::ImageRgbaBytes>(render.width, render.height);
    sx::ImageFill(flat.get(), sx::Rgba(255, 255, 255, 255));
    sx::ImageCompositeOver(flat.get(), &render);
    return flat;
}

bool TgWriteExportFile(const sx::ImageRgbaBytes& render, const std::string& path, std::string* reason) {
    if (strcasecmp(sx::PathExtension(path).c_str(), "jpg") == 0)
        return sx::WriteJPEGOverWhite(&render, path, 1.0f, reason);
    return sx::ImageSaveToFile(&render, path, reason);
}
