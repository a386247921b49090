// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the outputs in --out-dir, from a template (--name):
//   {stem}    the input's name without its extension ("stdin" for standard input)
//   {ext}     the output's format: --format's, else the input's own
//   {effect}  tintaglow or antique
//   {preset}  the preset's name, the record's name without .pre, or "default"
//   {n}       the input's place in the list of photographs rendered, from 1
// The default is "{stem}.{ext}". The name's extension picks the format, as
// -o's does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr const char* kDefaultNameTemplate = "{stem}.{ext}";

struct TgNameFields {
    std::string stem;
    std::string ext;
    std::string effect;
    std::string preset;
    size_t n = 0;
};

// Why the template cannot be used (a field that does not exist, an unclosed
// "{", a "/"), or empty.
std::string TgNameTemplateProblem(const std::string& pattern);

// The name the template gives (the template checked first).
std::string TgExpandName(const std::string& pattern, const TgNameFields& fields);

// Why an expanded name cannot name a file in a folder (empty, ".", "..",
// a "/"), or empty.
std::string TgFileNameProblem(const std::string& name);

// Paths made distinct, deterministically: where several are the same, the
// first keeps it and each later one gets the first free "-2", "-3" ...
// before its extension, free meaning no other path is or becomes that name.
std::vector<std::string> TgDistinctPaths(const std::vector<std::string>& paths);
