// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileUrl.h"

namespace {
bool IsKept(unsigned char c) {
    // Plain ASCII ranges keep the result independent of the locale, unlike isalnum.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}
} // namespace

std::string TgFileUrl(const std::string& absolutePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Unsigned, so that bytes from 0x80 up stay positive and c >> 4 stays within kHex: 0xC3
    // becomes "%C3".
    for (unsigned char c : absolutePath) {
        if (IsKept(c)) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}
