// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the rendering tests: the imaging tests' random and
// uniform images and grey maps, readable pixels in failure messages, and a
// fixture for tests that change the thread count.
#pragma once

#include "SxImage.h"
#include "SxParallel.h"
#include "image/grey_test_util.h"
#include "image/image_test_helpers.h"

#include <ostream>

// In the pixel's own namespace, so argument-dependent lookup finds it from
// inside the test framework.
namespace sx {
inline std::ostream& operator<<(std::ostream& os, sx::RgbaBytes p) {
    return os << "(a " << int(p.alpha) << ", r " << int(p.red) << ", g " << int(p.green) << ", b "
              << int(p.blue) << ")";
}
} // namespace sx

// Restores the process's thread count after a test changes it.
class ThreadCount : public ::testing::Test {
  protected:
    void TearDown() override { sx::ParallelSetThreadCount(saved); }
    const int saved = sx::ParallelThreadCount();
};
