/*
 * The environment is read on each call, and even an empty TINTAGLOW_DEBUG counts as set.
 */
#include "DebugLog.h"

#include <cstdio>
#include <cstdlib>

void TgDebugLog(const std::string& line) {
    if (std::getenv("TINTAGLOW_DEBUG"))
        std::fprintf(stderr, "%s\n", line.c_str());
}
