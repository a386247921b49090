/*
 * Holds one noise map in a process-wide pointer that creation replaces, dropping empties and
 * readers borrow without owning.
 */
#include "SxSharedGrain.h"

#include "SxGreyBlur.h"
#include "SxNoise.h"

#include <climits>
#include <memory>

namespace {

std::unique_ptr<SxImageGreyBytes> gSharedGrainImage;

// The negated test catches NaN too; saturating avoids an undefined out-of-range conversion.
int sideFromDouble(double side) {
    if (!(side > 0.0))
        return 0;
    return side >= double(INT_MAX) ? INT_MAX : int(side);
}

} // namespace

const SxImageGreyBytes* SxSharedGrainImage() {
    return gSharedGrainImage.get();
}

void SxCreateSharedGrainImage(SxSize size) {
    // Frees the old map before the new one is allocated, so pointers fetched earlier dangle from
    // here.
    gSharedGrainImage.reset();
    const int gw = sideFromDouble(size.width);
    const int gh = sideFromDouble(size.height);
    // (float) max / 2024.0: the division is in double, stored as float.
    const float detail = float(double(float(SxMaxInt(gw, gh))) / 2024.0);
    auto map = std::make_unique<SxImageGreyBytes>(gw, gh);
    SxGreyFillNoise(map.get(), 0, 6.0f, detail);
    SxGreyBlur(map.get(), map.get(), float(double(detail) * 1.5));
    gSharedGrainImage = std::move(map);
}

void SxDropSharedGrainImage() {
    gSharedGrainImage.reset();
}
