// SPDX-License-Identifier: GPL-3.0-or-later
// Where things live on this platform, shared by the headless and the Qt
// services.
#pragma once

#include <string>

// $XDG_DATA_HOME, or ~/.local/share.
std::string TgUserDataFolder();
// $HOME, or the password database's home folder.
std::string TgHomeFolder();
// $TINTAGLOW_RESOURCES, else <folder of the executable>/../share/tintaglow.
std::string TgResourceFolder();
// "Tintaglow" and the project's version.
std::string TgBundleName();
std::string TgBundleVersion();
