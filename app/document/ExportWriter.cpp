// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportWriter.h"

#include "ExportFormats.h"

#include "SxBlend.h"
#include "SxFiles.h"
#include "SxImageEncode.h"

std::unique_ptr<sx::ImageRgbaBytes> TgFlattenOntoWhite(const sx::ImageRgbaBytes& render) {
    auto flat = std::make_unique<sx::ImageRgbaBytes>(render.width, render.height);
    // White has to be in place before compositing, since it shows through wherever the render is
    // not opaque: half-transparent black ends up mid grey.
    sx::ImageFill(flat.get(), sx::Rgba(255, 255, 255, 255));
    sx::ImageCompositeOver(flat.get(), &render);
    return flat;
}

namespace {

// Answers false in every case so that callers can return it directly; reason may be null.
bool refuseExtension(const std::string& extension, std::string* reason) {
    if (reason)
        *reason = "the extension \"" + extension + "\" is not one of jpg, jpeg, png, tif, tiff";
    return false;
}

} // namespace

bool TgWriteExportFile(const sx::ImageRgbaBytes& render, const std::string& path, std::string* reason,
                       const sx::EncodeProgress& progress, const TgJpegEncoding& jpeg,
                       const sx::PhotoMetadata* metadata, const sx::RowsWanted& rowsWanted) {
    const std::string extension = sx::PathExtension(path);
    // The render goes in with its alpha, as this encoder does the flattening itself, and it takes
    // rowsWanted along to wait for rows as it goes.
    if (TgIsJpegExtension(extension))
        return sx::WriteJPEGOverWhite(&render, path, jpeg.quality, reason, progress, jpeg.chroma, metadata,
                                      rowsWanted);
    if (!TgIsExportExtension(extension))
        return refuseExtension(extension, reason);
    // ImageSaveToFile takes no rowsWanted, so the full height is asked for once, before anything
    // is written. An empty function is not called.
    if (rowsWanted && !rowsWanted(render.height)) {
        if (reason)
            *reason = "cancelled";
        return false;
    }
    return sx::ImageSaveToFile(&render, path, reason, progress, metadata);
}

bool TgEncodeExport(const sx::ImageRgbaBytes& render, const std::string& extension, std::string* bytes,
                    std::string* reason, const TgJpegEncoding& jpeg) {
    // Cleared first, so a refused extension does not leave earlier content behind; bytes must not
    // be null.
    bytes->clear();
    if (TgIsJpegExtension(extension))
        return sx::EncodeJPEG(&render, bytes, jpeg.quality, jpeg.chroma, true, reason);
    if (!TgIsExportExtension(extension))
        return refuseExtension(extension, reason);
    // The made-up name lets the path function sort a bare extension. JPEG must be handled before
    // this: "jpeg" gets index 2 here and would come out as PNG.
    if (TgExportFormatIndexForPath("export." + extension) == 1)
        return sx::EncodeTIFF(&render, bytes, reason);
    return sx::EncodePNG(&render, bytes, reason);
}
