// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-cli: the desktop application's engine without a window.
#include "Commands.h"
#include "Help.h"
#include "PlatformFolders.h"
#include "Progress.h"
#include "SxFiles.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

using Command = int (*)(const std::vector<std::string>&);

struct CommandEntry {
    const char* name;
    Command run;
};

constexpr CommandEntry kCommands[] = {
    {"render", TgRenderCommand},     {"info", TgInfoCommand},       {"presets", TgPresetsCommand},
    {"textures", TgTexturesCommand}, {"borders", TgBordersCommand}, {"save-preset", TgSavePresetCommand},
};

Command findCommand(const std::string& name) {
    for (const CommandEntry& entry : kCommands)
        if (name == entry.name)
            return entry.run;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(TgProgramHelp().c_str(), stderr);
        return kExitUsage;
    }
    const std::string first = argv[1];
    std::vector<std::string> rest(argv + 2, argv + argc);
    if (first == "--help" || first == "-h" || first == "help") {
        if (!rest.empty()) {
            const std::string help = TgCommandHelp(rest.front());
            if (help.empty())
                return TgUsageError("help", "there is no command \u201C" + rest.front() + "\u201D");
            std::fputs(help.c_str(), stdout);
        } else {
            std::fputs(TgProgramHelp().c_str(), stdout);
        }
        return kExitOk;
    }
    if (first == "--version") {
        std::printf("tintaglow-cli %s\n", TgBundleVersion().c_str());
        return kExitOk;
    }
    // A run never writes over a file it has read (a border, a record, a
    // photograph), whatever name it is given under.
    sx::ProtectFilesRead(true);
    const Command command = findCommand(first);
    if (!command) {
        std::fprintf(stderr,
                     "tintaglow-cli: there is no command \u201C%s\u201D\nTry `tintaglow-cli --help`.\n",
                     TgTerminalText(first).c_str());
        return kExitUsage;
    }
    // The last net: running out of memory ends the command with a message,
    // never with an abort.
    try {
        return command(rest);
    } catch (const std::bad_alloc&) {
        TgTellFailure("not enough memory");
        return kExitFailed;
    }
}
