// SPDX-License-Identifier: GPL-3.0-or-later
// A photograph reduced by box averaging: the reduction the preview is made
// with (before it is sharpened), shared with the command line's --max-size
// so that a render of a reduced photograph keeps the preview's look.
#pragma once

#include "SxImage.h"

#include <memory>

// photo resampled into w x h pixels (each at least 1) with
// sx::ResampleBoxAverage: every whole source pixel under a target pixel
// weighs the same. Throws std::bad_alloc like any allocation.
std::unique_ptr<sx::ImageRgbaBytes> TgBoxAverageScaled(const sx::ImageRgbaBytes& photo, int w, int h);
