// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a buffer to a JPEG, PNG or TIFF file.
//
// Contract:
// - The source is an ImageRgbaBytes in its usual layout (alpha, red, green,
//   blue bytes, straight colours, top row first); it is only read.
// - Each file holds exactly one image and no metadata: no resolution, colour
//   profile or camera data is written. Pixels are declared as sRGB.
// - A file is replaced in one step: the image is written to a temporary file
//   in the same folder and renamed over the target only when complete. On
//   failure the temporary file is removed and an existing file is untouched.
// - Every writer returns whether the file was written; on failure *reason (when
//   given) gets a short human-readable explanation. Nothing throws.
#pragma once

#include "SxImage.h"

#include <string>

namespace sx {

// quality 0..1 (clamped); maps to libjpeg quality round(100 * quality). At 1.0
// the chroma is not subsampled either, the encoder's highest quality. Alpha is
// ignored: the caller flattens a transparent image first.
bool WriteJPEG(const ImageRgbaBytes* img, const std::string& path, float quality,
               std::string* reason = nullptr);
// WriteJPEG of the image composited source-over onto opaque white, the
// same file as flattening a copy first, without the copy: each band of rows
// is flattened on its way to the encoder.
bool WriteJPEGOverWhite(const ImageRgbaBytes* img, const std::string& path, float quality,
                        std::string* reason = nullptr);
// 8-bit RGBA, lossless.
bool WritePNG(const ImageRgbaBytes* img, const std::string& path, std::string* reason = nullptr);
// 8-bit RGBA with unassociated alpha, LZW compression.
bool WriteTIFF(const ImageRgbaBytes* img, const std::string& path, std::string* reason = nullptr);

// Picks the writer by the path's extension, ignoring case: "jpg" writes a JPEG
// at quality 1.0, "png" a PNG, "tif" or "tiff" a TIFF. Any other extension
// (including "jpeg") writes nothing and returns false.
bool ImageSaveToFile(const ImageRgbaBytes* img, const std::string& path, std::string* reason = nullptr);

} // namespace sx
