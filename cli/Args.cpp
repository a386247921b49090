#include "Args.h"

#include <optional>

namespace {

const TgOptionSpec* findLong(const std::vector<TgOptionSpec>& specs, const std::string& name) {
    for (const TgOptionSpec& spec : specs)
        if (spec.name == name)
            return &spec;
    return nullptr;
}

const TgOptionSpec* findLetter(const std::vector<TgOptionSpec>& specs, char letter) {
    for (const TgOptionSpec& spec : specs)
        if (spec.letter && spec.letter == letter)
            return &spec;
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

bool TgScanArgs(const std::vector<std::string>& args, const std::vector<TgOptionSpec>& specs, TgArgs* out,
                std::string* problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            out->positional.insert(out->positional.end(), args.begin() + long(i) + 1, args.end());
            return true;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            out->positional.push_back(arg);
            continue;
        }
        const TgOptionSpec* spec = nullptr;
        std::string given = arg;
        std::optional<std::string> inlineValue;
        if (arg[1] == '-') {
            std::string name = arg.substr(2);
            if (const size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
                given = "--" + name;
            }
            spec = findLong(specs, name);
        } else if (arg.size() == 2) {
            spec = findLetter(specs, arg[1]);
        }
        if (!spec) {
            *problem = "unknown option " + given;
            return false;
        }
        if (!spec->takesValue) {
            if (inlineValue) {
                *problem = given + " takes no value";
                return false;
            }
            out->options.emplace_back(spec->name, std::string());
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                *problem = given + " needs a value";
                return false;
            }
            inlineValue = args[++i];
        }
        out->options.emplace_back(spec->name, *inlineValue);
    }
    return true;
}
