// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputNames.h"

#include "SxFiles.h"

#include <set>
#include <string_view>

namespace {

// Checks a --name template, expands it for one photograph and makes a list of paths distinct.
// TgNameTemplateProblem has to pass first, because TgExpandName reports no errors itself;
// TgFileNameProblem then judges the expanded name, since a field's value can bring in a slash or
// leave the name empty. Both checks return text for the user, empty when all is well. Nothing is
// kept between calls.
constexpr std::string_view kFields[] = {"stem", "ext", "effect", "preset", "n"};

bool isField(std::string_view name) {
    for (const std::string_view field : kFields)
        if (name == field)
            return true;
    return false;
}

std::string fieldValue(std::string_view name, const TgNameFields& fields) {
    if (name == "stem")
        return fields.stem;
    if (name == "ext")
        return fields.ext;
    if (name == "effect")
        return fields.effect;
    if (name == "preset")
        return fields.preset;
    // Reached for "n" and for a name no test above matched, so a field added to kFields needs its
    // own test here or it expands to the number.
    return std::to_string(fields.n);
}

// The path with "-k" before its extension (or at its end when it has none).
std::string numbered(const std::string& path, size_t k) {
    const std::string extension = sx::PathExtension(path);
    const std::string suffix = "-" + std::to_string(k);
    if (extension.empty())
        return path + suffix;
    return sx::PathDeletingExtension(path) + suffix + "." + extension;
}

} // namespace

std::string TgNameTemplateProblem(const std::string& pattern) {
    if (pattern.find('/') != std::string::npos)
        return "--name gives a file name, which cannot hold a \u201C/\u201D: " + pattern;
    for (size_t at = pattern.find('{'); at != std::string::npos; at = pattern.find('{', at + 1)) {
        const size_t close = pattern.find('}', at);
        // A second "{" before the "}" counts as unclosed, so "{stem{n}" is refused. With no
        // further "{", find gives npos, which is never below close.
        if (close == std::string::npos || pattern.find('{', at + 1) < close)
            return "--name has a \u201C{\u201D without its \u201C}\u201D: " + pattern;
        const std::string name = pattern.substr(at + 1, close - at - 1);
        if (!isField(name))
            return "--name has no field {" + name + "}; it knows {stem}, {ext}, {effect}, {preset} and {n}";
    }
    return {};
}

std::string TgExpandName(const std::string& pattern, const TgNameFields& fields) {
    std::string name;
    size_t at = 0;
    for (size_t open; (open = pattern.find('{', at)) != std::string::npos;) {
        const size_t close = pattern.find('}', open);
        if (close == std::string::npos)
            break;
        name += pattern.substr(at, open - at);
        name += fieldValue(std::string_view(pattern).substr(open + 1, close - open - 1), fields);
        at = close + 1;
    }
    return name + pattern.substr(at);
}

std::string TgFileNameProblem(const std::string& name) {
    if (name.empty())
        return "--name gives an empty file name";
    if (name == "." || name == "..")
        return "--name gives \u201C" + name + "\u201D, which is not a file name";
    if (name.find('/') != std::string::npos)
        return "--name gives a name with a \u201C/\u201D: " + name;
    return {};
}

std::vector<std::string> TgDistinctPaths(const std::vector<std::string>& paths) {
    const std::set<std::string> wanted(paths.begin(), paths.end());
    std::set<std::string> taken;
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (const std::string& path : paths) {
        // A number never takes a name some path has of its own.
        std::string chosen = path;
        // With a.jpg, a.jpg, a-2.jpg the second path skips a-2.jpg, which the third wants, and
        // becomes a-3.jpg. The test against path lets a path keep its own name, which is in wanted
        // too.
        for (size_t k = 2; taken.count(chosen) || (chosen != path && wanted.count(chosen)); ++k)
            chosen = numbered(path, k);
        taken.insert(chosen);
        out.push_back(chosen);
    }
    return out;
}
