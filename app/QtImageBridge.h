// SPDX-License-Identifier: GPL-3.0-or-later
// Buffers as displayable images, and display-only images by name or path.
//
// Displayable images are QImages in QImage::Format_ARGB32: one native 32-bit
// word 0xAARRGGBB per pixel with straight (not premultiplied) colours, which
// is what the buffers hold (bytes alpha, red, green, blue in memory). The
// conversion is exact in both directions. Every function returns an image of
// its own: the buffer can be changed or deleted right after. A null or empty
// buffer, or an image that cannot be found or decoded, gives a null QImage /
// nullptr; nothing is reported.
#pragma once

#include "SxImage.h"

#include <QImage>

#include <string>

// The pixel representation of a buffer: a deep copy in Format_ARGB32.
QImage TgQImageFromBuffer(const sx::ImageRgbaBytes* img);
// The image handed to views (the preview, the unprocessed photograph, list
// entries); the same pixels as TgQImageFromBuffer, one pixel per point.
QImage TgDisplayImageFromBuffer(const sx::ImageRgbaBytes* img);

// A new buffer from any QImage, converted to straight ARGB first; nullptr for
// a null image. The caller owns the buffer.
sx::ImageRgbaBytes* TgBufferFromQImage(const QImage& image);

// Display-only images (thumbnails, browser decorations), in this order:
// 1. a named image: one registered with TgRegisterNamedImage, else a file of
//    that name directly in the resource folder (with ".png", ".jpg", ".tiff"
//    tried after the name as given); found ones are kept for later calls;
// 2. an absolute path to an existing file;
// 3. a path relative to the resource folder.
// Null when none of these gives a decodable image. No resource unscrambling.
QImage TgLoadDisplayImage(const std::string& nameOrPath);

// Makes `image` the named image `name` for TgLoadDisplayImage (a null image
// removes the name). Main thread only, like all image loading.
void TgRegisterNamedImage(const std::string& name, const QImage& image);
