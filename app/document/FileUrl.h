// SPDX-License-Identifier: GPL-3.0-or-later
// A file:// address for an absolute path, with every byte outside the
// unreserved characters and "/" percent-encoded, so spaces and non-ASCII
// names survive the trip to the browser.
#pragma once

#include <string>

std::string TgFileUrl(const std::string& absolutePath);
