// SPDX-License-Identifier: GPL-3.0-or-later
// The image a document view shows: an immutable deep copy of a buffer, shared
// between the view and the controller (which parks it while the unprocessed
// photograph is shown). The desktop turns it into a QImage for painting.
#pragma once

#include "SxImage.h"

#include <memory>

using TgDisplayImage = std::shared_ptr<const sx::ImageRgbaBytes>;

// A new display image with a copy of img's pixels; null for a null buffer.
// img can be changed or freed right after.
TgDisplayImage TgCreateDisplayImage(const sx::ImageRgbaBytes* img);
