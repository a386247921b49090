// Helpers shared by the rendering tests: the imaging tests' random and
// uniform images and grey maps, and readable pixels in failure messages.
#pragma once

#include "SxImage.h"
#include "image/grey_test_util.h"
#include "image/image_test_helpers.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, SxRgbaBytes p) {
    return os << "(a " << int(p.alpha) << ", r " << int(p.red) << ", g " << int(p.green) << ", b "
              << int(p.blue) << ")";
}
