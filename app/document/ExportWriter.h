// SPDX-License-Identifier: GPL-3.0-or-later
// Writing an export render to its file: the one step the desktop's save and
// the command-line renderer share, so both produce the same bytes.
//
// The format comes from the path's extension, ignoring case: "jpg" is a
// JPEG at quality 1.0 of the render flattened onto opaque white (JPEG has no
// alpha); "png", "tif" and "tiff" keep the render's alpha as it is. The file
// is replaced in one step or left untouched. Nothing throws.
#pragma once

#include "SxImage.h"

#include <memory>
#include <string>

// A copy of render composited source-over onto opaque white: what a JPEG
// export holds.
std::unique_ptr<sx::ImageRgbaBytes> TgFlattenOntoWhite(const sx::ImageRgbaBytes& render);

// False, with a reason for the user, when the extension is not one of the
// four or the file could not be written.
bool TgWriteExportFile(const sx::ImageRgbaBytes& render, const std::string& path, std::string* reason);
