// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own command line: --help and --version are answered
// without a display (the window system is never asked for one).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct AppRun {
    int status = -1;
    std::string output;
};

// The application with no display to reach: the X platform, which gives up
// at once without one, and neither display variable.
AppRun RunWithoutDisplay(const std::string& arguments) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
                                std::string(TG_APP_PATH) + "' " + arguments + " 2>&1";
    AppRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ApplicationCommandLine, HelpAndVersionNeedNoDisplay) {
    const AppRun version = RunWithoutDisplay("--version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_NE(version.output.find("Tintaglow"), std::string::npos) << version.output;

    for (const char* help : {"--help", "-h"}) {
        const AppRun run = RunWithoutDisplay(help);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("[photo]"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("--version"), std::string::npos) << run.output;
    }
}

} // namespace
