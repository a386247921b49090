#include "SxGrainMap.h"

#include "SxGreyBlur.h"
#include "SxNoise.h"

std::unique_ptr<SxImageGreyBytes> SxMakeGrainMap(int width, int height) {
    const int gw = SxMaxInt(width, 0);
    const int gh = SxMaxInt(height, 0);
    // (float) max / 2024.0: the division is in double, stored as float.
    const float detail = float(double(float(SxMaxInt(gw, gh))) / 2024.0);
    auto map = std::make_unique<SxImageGreyBytes>(gw, gh);
    SxGreyFillNoise(map.get(), 0, 6.0f, detail);
    SxGreyBlur(map.get(), map.get(), float(double(detail) * 1.5));
    return map;
}
