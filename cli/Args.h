// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line scanning for every command: options are declared as a list
// (long name, optional one-letter name, whether a value follows), and the
// scan keeps them in the order given. "--name value", "--name=value", "-n
// value" and "--" (the end of options) are understood; anything else
// starting with "-" is an unknown option. A lone "-" is a positional
// argument.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct TgOptionSpec {
    std::string name; // without dashes: "out-dir"
    char letter = 0;  // '-o'; 0 for none
    bool takesValue = false;
};

struct TgArgs {
    std::vector<std::pair<std::string, std::string>> options; // (long name, value or "") in order
    std::vector<std::string> positional;

    bool has(const std::string& name) const;
    // The last value given for name; empty when not given.
    std::string value(const std::string& name) const;
    // How many times name was given.
    int count(const std::string& name) const;
};

// Scans args (the command's own arguments). False with a message for the
// user on an unknown option or a missing value.
bool TgScanArgs(const std::vector<std::string>& args, const std::vector<TgOptionSpec>& options, TgArgs* out,
                std::string* problem);
