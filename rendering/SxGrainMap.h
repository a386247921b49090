// SPDX-License-Identifier: GPL-3.0-or-later
// The grain map of the old-photograph render: grey noise that depends only
// on the picture's size, so that the grain looks the same relative to the
// picture at any size. Built afresh on every call; whoever renders keeps it
// (AgedPhotoContext keeps one for the size it last rendered).
#pragma once

#include "SxImage.h"

#include <memory>

namespace sx {

// A width x height map: noise of seed 0 and scale 6 at detail = longer
// side / 2024, blurred by detail * 1.5. A negative side counts as 0.
std::unique_ptr<ImageGreyBytes> MakeGrainMap(int width, int height);

} // namespace sx
