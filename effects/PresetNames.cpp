// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetNames.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <utility>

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

void TgSortPresetNames(std::vector<std::string>& names) {
    std::locale user = std::locale::classic();
    try {
        user = std::locale("");
    } catch (const std::runtime_error&) {
        // An environment naming a locale the system lacks: plain byte order.
    }
    const std::collate<char>& collate = std::use_facet<std::collate<char>>(user);
    const auto folded = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return text;
    };
    const auto compare = [&](const std::string& a, const std::string& b) {
        return collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
    };
    std::vector<std::pair<std::string, std::string>> keyed; // folded name, name
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(folded(name), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (const int byFolded = compare(a.first, b.first))
            return byFolded < 0;
        if (const int byName = compare(a.second, b.second))
            return byName < 0;
        return a.second < b.second;
    });
    names.clear();
    for (auto& entry : keyed)
        names.push_back(std::move(entry.second));
}
