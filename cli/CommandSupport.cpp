// SPDX-License-Identifier: GPL-3.0-or-later
// What the commands share: the effect settings options and the way problems
// are told.
#include "Commands.h"
#include "Progress.h"

#include <cstdio>

// Declares the options that describe an effect's settings, turns scanned arguments into
// TgEffectSettings, and prints problems to stderr. A command scans with these specs first, then
// passes the result to TgSettingsFromArgs. Parameter options come from EffectParameters(), so the
// list here follows that table.
std::vector<TgOptionSpec> TgSettingsOptionSpecs() {
    std::vector<TgOptionSpec> specs = {
        {"effect", 0, true},
        {"preset", 0, true},
        {"record", 0, true},
    };
    for (const EffectParameter& p : EffectParameters())
        if (p.option)
            specs.push_back({p.option, 0, true});
    return specs;
}

bool TgSettingsFromArgs(const TgArgs& args, TgEffectSettings* settings, std::string* problem) {
    // The effect is settled first because TgCheckOption below judges values against it; without
    // --effect the caller's setting stands.
    if (args.has("effect") && !TgParseEffectName(args.value("effect"), &settings->effect)) {
        *problem = "--effect takes tintaglow or antique, not \u201C" + args.value("effect") + "\u201D";
        return false;
    }
    // Occurrences are added up, so two --preset options are refused as well.
    if (args.count("preset") + args.count("record") > 1) {
        *problem = "give one --preset or one --record";
        return false;
    }
    if (args.has("preset"))
        settings->preset = args.value("preset");
    if (args.has("record"))
        settings->recordPath = args.value("record");
    for (const auto& [name, value] : args.options) {
        const EffectParameter* p = FindParameterForOption(name);
        // Options that are not parameters, such as a command's own, are passed over, not rejected.
        if (!p)
            continue;
        const std::string why = TgCheckOption(*p, value, settings->effect);
        if (!why.empty()) {
            *problem = why;
            return false;
        }
        // A repeated option is kept each time, in the order typed.
        settings->options.emplace_back(p, value);
    }
    return true;
}

int TgUsageError(const std::string& command, const std::string& problem) {
    std::fprintf(stderr, "tintaglow-cli %s: %s\nTry `tintaglow-cli %s --help`.\n", command.c_str(),
                 TgTerminalText(problem).c_str(), command.c_str());
    return kExitUsage;
}

void TgTellFailure(const std::string& line) {
    std::fprintf(stderr, "tintaglow-cli: %s\n", TgTerminalText(line).c_str());
}
