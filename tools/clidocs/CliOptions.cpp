// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "Help.h"

#include <sstream>

namespace {

// Reads the command names from the program's help, then parses the help of each command into
// options and an ordered body. The layout of those texts is therefore an input format: two blanks
// part a name from its description, and two blanks and a dash open an option line. Body lines
// refer to options by index, so the order of the options must not change afterwards.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Strips blanks only, not tabs. The early return is needed because substr throws when its start is
// npos.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// "  -o, --output FILE      the output" (the text may instead be on the next
// line, indented, when the option is long).
bool isOptionLine(const std::string& line) { return line.rfind("  -", 0) == 0; }

// Words that are neither a long name nor a dash with one letter form the value, joined by blanks,
// so "--size W H" would give "W H".
CliOption parseOption(const std::string& spelling, const std::string& help) {
    CliOption o;
    o.spelling = spelling;
    o.help = help;
    std::istringstream words(spelling);
    for (std::string word; words >> word;) {
        if (!word.empty() && word.back() == ',')
            word.pop_back();
        if (word.rfind("--", 0) == 0) {
            o.names.push_back(word);
            o.longName = word.substr(2);
        } else if (word.size() == 2 && word[0] == '-') {
            o.names.push_back(word);
            o.letter = word[1];
        } else {
            o.value += (o.value.empty() ? "" : " ") + word;
        }
    }
    o.takesValue = !o.value.empty();
    return o;
}

} // namespace

std::vector<std::string> CliProgramDescription() {
    std::vector<std::string> out;
    for (const std::string& line : lines(TgProgramHelp())) {
        if (line.rfind("Usage:", 0) == 0)
            continue;
        if (line.empty() || line.rfind("Commands:", 0) == 0)
            break;
        out.push_back(line);
    }
    return out;
}

std::vector<CliCommand> CliCommands() {
    std::vector<CliCommand> commands;
    bool inList = false;
    for (const std::string& line : lines(TgProgramHelp())) {
        if (line == "Commands:") {
            inList = true;
            continue;
        }
        if (!inList)
            continue;
        if (line.empty())
            break;
        CliCommand c;
        const std::string entry = trimmed(line);
        const size_t gap = entry.find("  ");
        c.name = entry.substr(0, gap);
        // Without a gap the whole entry is the name, and substr must not be called with npos.
        c.summary = gap == std::string::npos ? "" : trimmed(entry.substr(gap));
        commands.push_back(c);
    }
    for (CliCommand& c : commands) {
        const std::vector<std::string> text = lines(TgCommandHelp(c.name));
        for (size_t i = 0; i < text.size(); ++i) {
            const std::string& line = text[i];
            if (line.rfind("Usage: ", 0) == 0) {
                c.usage = line.substr(7);
            } else if (isOptionLine(line)) {
                const std::string rest = line.substr(2);
                const size_t gap = rest.find("  ");
                std::string help = gap == std::string::npos ? "" : trimmed(rest.substr(gap));
                // Advancing i consumes the help line, which would otherwise appear again in the
                // body as plain text.
                if (help.empty() && i + 1 < text.size() && text[i + 1].rfind("    ", 0) == 0)
                    help = trimmed(text[++i]);
                c.options.push_back(parseOption(trimmed(rest.substr(0, gap)), help));
                c.body.push_back({"", int(c.options.size()) - 1});
            } else if (!(line.empty() && c.body.empty())) {
                c.body.push_back({line, -1});
            }
        }
        // Added to the options but not to the body, so the completions offer it while the manual
        // page's option list does not show it.
        c.options.push_back(parseOption("-h, --help", "describe the command and quit"));
    }
    return commands;
}
