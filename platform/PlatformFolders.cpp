// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformFolders.h"

#include "SxFiles.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#ifndef TG_VERSION
#error "TG_VERSION is passed by the build"
#endif

namespace {

// An environment value used as a folder: set, non-empty and absolute (the
// XDG rules ignore relative values).
std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Testing only the first character also turns away an empty value, whose first character is
    // the terminator.
    if (!value || value[0] != '/')
        return {};
    return value;
}

std::string executablePath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminator, so the string is built from the returned count.
    return std::string(buffer, size_t(n));
}

} // namespace

std::string TgHomeFolder() {
    const std::string home = absoluteEnv("HOME");
    if (!home.empty())
        return home;
    // Reached when HOME is unset, empty or relative; the entry's text is copied into the result,
    // as getpwuid may reuse its storage.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string TgUserDataFolder() {
    const std::string data = absoluteEnv("XDG_DATA_HOME");
    if (!data.empty())
        return data;
    return sx::PathJoin(TgHomeFolder(), ".local/share");
}

std::string TgResourceFolder() {
    // Unlike the XDG and HOME values, a relative path is accepted here; an empty one counts as
    // unset.
    if (const char* fromEnv = std::getenv("TINTAGLOW_RESOURCES"); fromEnv && fromEnv[0])
        return fromEnv;
    const std::string exe = executablePath();
    if (exe.empty())
        return "share/tintaglow";
    // Drops the program name, then its folder: /usr/bin/app gives /usr, hence
    // /usr/share/tintaglow.
    const std::string prefix = sx::PathDeletingLastComponent(sx::PathDeletingLastComponent(exe));
    return sx::PathJoin(prefix, "share/tintaglow");
}

std::string TgBundleName() {
    return "Tintaglow";
}

std::string TgBundleVersion() {
    return TG_VERSION;
}
