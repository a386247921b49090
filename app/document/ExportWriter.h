// SPDX-License-Identifier: GPL-3.0-or-later
// Writing an export render to its file: the one step the desktop's save and
// the command-line renderer share, so both produce the same bytes.
//
// The format comes from the path's extension, ignoring case: "jpg" or
// "jpeg" is a JPEG at quality 1.0 of the render flattened onto opaque white
// (JPEG has no alpha); "png", "tif" and "tiff" keep the render's alpha as it
// is. With metadata, the file carries the photograph's information made to
// describe the render (SxMetadata.h). The file is replaced in one step or
// left untouched. Nothing throws.
#pragma once

#include "SxImage.h"
#include "SxImageEncode.h"

#include <memory>
#include <string>

// How a JPEG export is encoded. The defaults are the desktop's: quality 1.0
// with full-resolution chroma.
struct TgJpegEncoding {
    float quality = 1.0f; // 0..1
    sx::JpegChroma chroma = sx::JpegChroma::Automatic;
};

// A copy of render composited source-over onto opaque white: what a JPEG
// export holds.
std::unique_ptr<sx::ImageRgbaBytes> TgFlattenOntoWhite(const sx::ImageRgbaBytes& render);

// False, with a reason, when the extension is not one of the five or the
// file could not be written. progress and rowsWanted: as the encoders take
// them (SxImageEncode.h); when they stop the write, the reason is
// "cancelled". A JPEG is written as its rows become final; the other
// formats wait for every row first.
bool TgWriteExportFile(const sx::ImageRgbaBytes& render, const std::string& path, std::string* reason,
                       const sx::EncodeProgress& progress = {}, const TgJpegEncoding& jpeg = {},
                       const sx::PhotoMetadata* metadata = nullptr, const sx::RowsWanted& rowsWanted = {});

// The bytes TgWriteExportFile would write to a file of that extension, into
// *bytes (for a pipe: the pixels only, no photograph's information). False,
// with a reason, as TgWriteExportFile.
bool TgEncodeExport(const sx::ImageRgbaBytes& render, const std::string& extension, std::string* bytes,
                    std::string* reason, const TgJpegEncoding& jpeg = {});
