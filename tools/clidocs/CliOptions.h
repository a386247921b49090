// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's commands and options as data, read back from its help
// texts (which list the effect options from the parameter table), for the
// manual page and the shell completions.
#pragma once

#include <string>
#include <vector>

struct CliOption {
    std::string spelling;        // as the help shows it: "-o, --output FILE"
    std::vector<std::string> names; // "-o", "--output"
    std::string longName;        // "output"
    char letter = 0;             // 'o'; 0 for none
    bool takesValue = false;
    std::string value;           // "FILE", "tintaglow|antique"
    std::string help;
};

struct CliCommand {
    std::string name;
    std::string summary;                  // from the program's command list
    std::string usage;                    // the "Usage:" line without "Usage: "
    std::vector<CliOption> options;
    // The help after the usage line, in order: text lines (option -1; "" between
    // paragraphs) and options (their index in options).
    struct Line {
        std::string text;
        int option = -1;
    };
    std::vector<Line> body;
};

// The paragraph of the program's help between its usage and its command list.
std::vector<std::string> CliProgramDescription();
std::vector<CliCommand> CliCommands();
