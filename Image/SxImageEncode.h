// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a buffer to a JPEG, PNG or TIFF file.
//
// Contract:
// - The source is an ImageRgbaBytes in its usual layout (alpha, red, green,
//   blue bytes, straight colours, top row first); it is only read.
// - Each file holds exactly one image and the sRGB colour profile
//   (SrgbIccProfile). Its only other metadata is the photograph's
//   information when metadata is given (SxMetadata.h: EXIF, XMP, IPTC made
//   to describe the written picture), added to the temporary file before it
//   takes the target's name; without it no resolution or camera data is
//   written.
// - A file is replaced in one step: the image is written to a temporary file
//   in the same folder and renamed over the target only when complete. On
//   failure the temporary file is removed and an existing file is untouched.
// - Every writer returns whether the file was written; on failure *reason (when
//   given) gets a short human-readable explanation. Nothing throws.
// - progress, when given, is told on the writer's thread the share of rows
//   encoded (0 to 1; 1 comes last, just before the file is written) and
//   answers whether to go on. false stops the writer: nothing is written,
//   an existing file stays, and the reason is "cancelled".
// - The Encode* forms put the same bytes into memory instead of a file.
#pragma once

#include "SxImage.h"

#include <functional>
#include <string>

namespace sx {

struct PhotoMetadata;

using EncodeProgress = std::function<bool(double done)>;

// Asked before the encoder reads rows [0, rows) of the picture: blocks until
// they are final (e.g. rendered on other threads) and answers true, or false
// to stop the write ("cancelled"). Empty: every row is final already.
using RowsWanted = std::function<bool(int rows)>;

// The resolution of a JPEG's colour (chroma) planes. Automatic: full at
// quality 1.0 and halved both ways (4:2:0) below it. Full (4:4:4) and Halved
// (4:2:0) whatever the quality.
enum class JpegChroma { Automatic, Full, Halved };

// quality 0..1 (clamped); maps to libjpeg quality round(100 * quality). At 1.0
// the chroma is not subsampled either (unless chroma says otherwise), the
// encoder's highest quality. Alpha is ignored: the caller flattens a
// transparent image first.
bool WriteJPEG(const ImageRgbaBytes* img, const std::string& path, float quality,
               std::string* reason = nullptr, const EncodeProgress& progress = {},
               JpegChroma chroma = JpegChroma::Automatic, const PhotoMetadata* metadata = nullptr);
// WriteJPEG of the image composited source-over onto opaque white, the
// same file as flattening a copy first, without the copy: each band of rows
// is flattened on its way to the encoder (rowsWanted asked first).
bool WriteJPEGOverWhite(const ImageRgbaBytes* img, const std::string& path, float quality,
                        std::string* reason = nullptr, const EncodeProgress& progress = {},
                        JpegChroma chroma = JpegChroma::Automatic, const PhotoMetadata* metadata = nullptr,
                        const RowsWanted& rowsWanted = {});
// 8-bit RGBA, lossless; RGB when every pixel is opaque.
bool WritePNG(const ImageRgbaBytes* img, const std::string& path, std::string* reason = nullptr,
              const EncodeProgress& progress = {}, const PhotoMetadata* metadata = nullptr);
// 8-bit RGBA with unassociated alpha (RGB when every pixel is opaque),
// Deflate compression with the horizontal predictor.
bool WriteTIFF(const ImageRgbaBytes* img, const std::string& path, std::string* reason = nullptr,
               const EncodeProgress& progress = {}, const PhotoMetadata* metadata = nullptr);

// The bytes the writers above put in a file, into *out instead (replacing
// what it held): for a pipe, where no temporary file can be renamed. The
// same contract otherwise; *out is left empty on failure.
bool EncodeJPEG(const ImageRgbaBytes* img, std::string* out, float quality, JpegChroma chroma, bool overWhite,
                std::string* reason = nullptr, const EncodeProgress& progress = {});
bool EncodePNG(const ImageRgbaBytes* img, std::string* out, std::string* reason = nullptr,
               const EncodeProgress& progress = {});
bool EncodeTIFF(const ImageRgbaBytes* img, std::string* out, std::string* reason = nullptr,
                const EncodeProgress& progress = {});

// Picks the writer by the path's extension, ignoring case: "jpg" writes a JPEG
// at quality 1.0, "png" a PNG, "tif" or "tiff" a TIFF. Any other extension
// (including "jpeg") writes nothing and returns false.
bool ImageSaveToFile(const ImageRgbaBytes* img, const std::string& path, std::string* reason = nullptr,
                     const EncodeProgress& progress = {}, const PhotoMetadata* metadata = nullptr);

} // namespace sx
