// SPDX-License-Identifier: GPL-3.0-or-later
#include "Args.h"

#include <optional>

namespace {

// Sorts a command's arguments into options and positionals in one pass from left to right.
// TgScanArgs looks up each option in the declared list and stores it under its long name, even
// when the letter was typed, so the TgArgs queries need only long names. It appends to out without
// clearing it, and a failed scan leaves there what was read before the problem.
const TgOptionSpec* findLong(const std::vector<TgOptionSpec>& options, const std::string& name) {
    for (const TgOptionSpec& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

const TgOptionSpec* findLetter(const std::vector<TgOptionSpec>& options, char letter) {
    // Letter 0 means none, so the first test keeps such options from matching.
    for (const TgOptionSpec& option : options)
        if (option.letter && option.letter == letter)
            return &option;
    return nullptr;
}

} // namespace

bool TgArgs::has(const std::string& name) const {
    return count(name) > 0;
}

std::string TgArgs::value(const std::string& name) const {
    std::string found;
    for (const auto& [option, value] : options)
        if (option == name)
            found = value;
    return found;
}

int TgArgs::count(const std::string& name) const {
    int n = 0;
    for (const auto& option : options)
        n += option.first == name;
    return n;
}

bool TgScanArgs(const std::vector<std::string>& args, const std::vector<TgOptionSpec>& options, TgArgs* out,
                std::string* problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            out->positional.insert(out->positional.end(), args.begin() + long(i) + 1, args.end());
            return true;
        }
        // The size test comes first, so an empty argument is positional and arg[0] is not read.
        if (arg.size() < 2 || arg[0] != '-') {
            out->positional.push_back(arg);
            continue;
        }
        const TgOptionSpec* option = nullptr;
        std::string given = arg;
        std::optional<std::string> inlineValue;
        if (arg[1] == '-') {
            std::string name = arg.substr(2);
            // The split is at the first "=", so "--name=a=b" gives the value "a=b".
            if (const size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
                given = "--" + name;
            }
            option = findLong(options, name);
        } else if (arg.size() == 2) {
            // Only two-character forms are looked up, so "-ofile" ends as an unknown option.
            option = findLetter(options, arg[1]);
        }
        if (!option) {
            *problem = "unknown option " + given;
            return false;
        }
        if (!option->takesValue) {
            // An empty inline value still counts as given, so "--flag=" is refused too.
            if (inlineValue) {
                *problem = given + " takes no value";
                return false;
            }
            out->options.emplace_back(option->name, std::string());
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                *problem = given + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, even "--" or another option's
            // name, and ++i keeps it from being scanned again.
            inlineValue = args[++i];
        }
        out->options.emplace_back(option->name, *inlineValue);
    }
    return true;
}
