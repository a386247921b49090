// SPDX-License-Identifier: GPL-3.0-or-later
// The help texts of the program and its commands. The effect parameter
// options are listed from the parameter table.
#pragma once

#include <string>

std::string TgProgramHelp();
// Empty for a command that does not exist.
std::string TgCommandHelp(const std::string& command);
