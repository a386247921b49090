// SPDX-License-Identifier: GPL-3.0-or-later
// The picture saved beside a preset: the preview render it was saved from,
// box-averaged to fit 200 x 200 with its aspect ratio kept, centred on
// opaque black. The preview is only read; the result is a new opaque
// buffer the caller owns.
#pragma once

#include "SxImage.h"

#include <cstdint>
#include <memory>
#include <string>

inline constexpr int kPresetThumbnailSize = 200;
// The most pixels a thumbnail file may declare to be shown: far more than
// the thumbnails saved (200 x 200), far less than a photograph.
inline constexpr uint64_t kPresetThumbnailMaxPixels = 1024 * 1024;
// JPEG quality of the thumbnail file.
inline constexpr float kPresetThumbnailQuality = 0.75f;

// Null when preview is null or empty.
std::unique_ptr<sx::ImageRgbaBytes> TgMakePresetThumbnail(const sx::ImageRgbaBytes* preview);
// The same making for any square side (the image lists' tiles are 100).
std::unique_ptr<sx::ImageRgbaBytes> TgFitOnBlack(const sx::ImageRgbaBytes* picture, int side);

// The picture of a thumbnail file, or null when it is missing, does not
// decode or declares more than kPresetThumbnailMaxPixels (refused from its
// header, before any pixel is allocated). Safe on any thread: the browser
// calls it off the UI thread, so a slow or hostile file never stalls it.
std::unique_ptr<sx::ImageRgbaBytes> TgDecodePresetThumbnail(const std::string& path);
