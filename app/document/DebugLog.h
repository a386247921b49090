// Diagnostic lines (the show-original toggle, the path of a dropped or
// handed-over photograph) go to stderr, and only when TINTAGLOW_DEBUG is set.
#pragma once

#include <string>

void TgDebugLog(const std::string& line);
