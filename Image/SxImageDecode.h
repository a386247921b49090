// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a photograph or image file into an ImageRgbaBytes buffer.
//
// Contract:
// - The format is found from the file's content (its first bytes), never from
//   its name: JPEG, PNG, TIFF (first page), PSD (composited image), GIF (first
//   frame), BMP, WebP, HEIF/HEIC and AVIF.
// - The result is a new buffer the caller owns: 8-bit channels, RgbaBytes
//   memory order (alpha, red, green, blue), top row first, no row padding,
//   every pixel written, colours in sRGB and premultiplied by alpha (opaque
//   images are unaffected by premultiplication).
// - An embedded ICC profile (JPEG, PNG, TIFF, HEIF) is converted to sRGB;
//   an image without one, or with one that cannot be used, is taken as sRGB.
// - The EXIF orientation (JPEG, PNG, TIFF) is applied, so the buffer is the
//   picture as it is meant to be seen; HEIF's own rotation and mirroring are
//   applied by its decoder.
// - Refusal: a missing, unreadable, truncated, corrupt or unsupported file,
//   or one declaring more pixels than DecodePixelLimit(), gives a 0 x 0
//   buffer (never null) and, through DecodeInfo, a short reason meant for
//   the user. The declared size is checked before any pixel memory is
//   allocated. Nothing throws, aborts or prints.
// - Safe to call from any thread; the pixel limit is one process setting.
#pragma once

#include "SxImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace sx {

struct DecodeInfo {
    // Empty on success; otherwise why the file was refused, e.g. "file is truncated".
    std::string reason;
    // "JPEG", "PNG", "TIFF", "PSD", "GIF", "BMP", "WebP", "HEIF", "AVIF"; empty when not recognised.
    std::string format;
    // Size of the delivered buffer, after orientation.
    int width = 0;
    int height = 0;
    // The EXIF orientation found in the file, 1..8 (1 when there is none).
    int orientation = 1;
    // The file embeds an ICC profile; profileName is its description.
    bool hasColorProfile = false;
    std::string profileName;
    // The profile was used to convert the colours to sRGB.
    bool colorProfileApplied = false;
    // The file carries transparency: an alpha channel or transparent palette entries.
    bool hasAlpha = false;
};

constexpr uint64_t DefaultDecodePixelLimit = 500'000'000;

// Images declaring more than this many pixels (width x height) are refused.
void SetDecodePixelLimit(uint64_t pixels);
uint64_t DecodePixelLimit();

// The format the decoders would take a file for from its first bytes
// ("JPEG", "PNG", ... as in DecodeInfo), empty when none; the first
// kFormatSniffBytes bytes of a file are enough.
std::string ImageFormatOfBytes(const void* data, size_t size);
constexpr size_t kFormatSniffBytes = 256;

struct PhotoMetadata;

// metadata, when given, gets the photograph's information (SxMetadata.h),
// read from the same bytes once the picture is decoded; empty otherwise.
ImageRgbaBytes* DecodeImageFile(const std::string& path, DecodeInfo* info = nullptr,
                                PhotoMetadata* metadata = nullptr);
ImageRgbaBytes* DecodeImageBytes(const void* data, size_t size, DecodeInfo* info = nullptr,
                                 PhotoMetadata* metadata = nullptr);

// The size a decode of these bytes would deliver (after orientation), read
// from a JPEG's or PNG's header alone; false for other formats or an
// unreadable header. A forecast for work that can start early: the decode
// itself may still refuse the file.
bool DeclaredImageSize(const void* data, size_t size, int* width, int* height);

// DecodeImageFile with a lower pixel limit for this call only (e.g. a
// thumbnail, which has no business declaring a large picture).
ImageRgbaBytes* DecodeImageFileWithin(const std::string& path, uint64_t maxPixels,
                                      DecodeInfo* info = nullptr);

} // namespace sx
