// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle picture shown on an effect's tile in the preset browser.
#pragma once

#include <string>

// Path of R/name when that file exists, else empty.
std::string TgBundlePicturePath(const std::string& name);
