// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetNames.h"

#include <cstring>

namespace {

// NAME_MAX of the file systems presets live on, in bytes.
constexpr size_t kFileNameMax = 255;

} // namespace

std::string TgPresetNameProblem(const std::string& name) {
    if (name.empty())
        return "A preset needs a name.";
    if (name == "." || name == "..")
        return "\"" + name + "\" cannot be a preset name.";
    // Control characters are allowed: they are harmless in a file name, and
    // a record file of the folder must be listed whatever it is called. Those
    // who show names on a terminal escape them.
    for (const char c : name) {
        if (c == '/')
            return "A preset name cannot contain \"/\".";
        if (c == '\0')
            return "A preset name cannot contain a NUL character.";
    }
    if (name.size() + std::strlen(kPresetRecordExtension) > kFileNameMax)
        return "A preset name can be at most " +
               std::to_string(kFileNameMax - std::strlen(kPresetRecordExtension)) + " bytes long.";
    return {};
}
