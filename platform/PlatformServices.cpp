// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformServices.h"

#include <cassert>

namespace {
// Borrowed, never deleted here: the object passed to setCurrent must outlive every use of the
// reference current() returns.
PlatformServices* gCurrent = nullptr;
}

PlatformServices& PlatformServices::current() {
    assert(gCurrent && "PlatformServices::setCurrent must be called at start-up");
    return *gCurrent;
}

void PlatformServices::setCurrent(PlatformServices* services) { gCurrent = services; }
