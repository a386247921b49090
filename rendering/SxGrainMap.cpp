// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxGrainMap.h"

#include "SxGreyBlur.h"
#include "SxNoise.h"

namespace sx {

std::unique_ptr<ImageGreyBytes> MakeGrainMap(int width, int height) {
    const int gw = MaxInt(width, 0);
    const int gh = MaxInt(height, 0);
    // (float) max / 2024.0: the division is in double, stored as float.
    const float detail = float(double(float(MaxInt(gw, gh))) / 2024.0);
    auto map = std::make_unique<ImageGreyBytes>(gw, gh);
    GreyFillNoise(map.get(), 0, 6.0f, detail);
    GreyBlur(map.get(), map.get(), float(double(detail) * 1.5));
    return map;
}

} // namespace sx
