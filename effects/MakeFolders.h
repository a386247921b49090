// SPDX-License-Identifier: GPL-3.0-or-later
// Making a folder in the user's data folder, which a fresh account may lack.
#pragma once

#include <string>

// Creates path and any missing parents (mode 0755); false when it is still
// not a folder afterwards.
bool TgMakeFolders(const std::string& path);
