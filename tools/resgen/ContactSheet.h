// SPDX-License-Identifier: GPL-3.0-or-later
// Contact sheets for looking at the artwork: one PNG of every texture and
// one of every border applied to a sample photograph, each tile labelled.
#pragma once

#include <string>

namespace resgen {

// Reads the generated resources under resourceDir (unscrambling where
// needed) and writes textures.png and borders.png into outDir.
bool WriteContactSheets(const std::string& resourceDir, const std::string& outDir);

} // namespace resgen
