// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as text in preset records and the settings file, independent of
// the process locale (the desktop sets one; a record must read the same
// everywhere).
//
// Reading is strict: leading white space is skipped, then the longest
// leading part that forms a decimal number is converted and anything after
// it is ignored. "nan", "inf" and hexadecimal forms are not numbers here and
// read as 0, as does a line that does not begin with a number. Values come
// from files anyone can hand the program, so they are bounded: a float is
// limited to +-1e6 and an integer that does not fit saturates.
#pragma once

#include <string>
#include <string_view>

// Sign, digits, optional fraction and exponent; "12abc" reads 12, ".5" 0.5,
// "1e" 1. Limited to -1e6..1e6.
float TgReadLeadingFloat(std::string_view text);

// Sign and digits only: "12.7" reads 12. Saturates at INT_MIN / INT_MAX.
int TgReadLeadingInt(std::string_view text);

// At most seven significant digits without superfluous zeros or decimal
// point, as the C library's "%.7g" in the C locale: 1.0f -> "1",
// 0.899999976f -> "0.9".
std::string TgFormatFloat(float value);
