// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace {

constexpr float kFloatLimit = 1e6f;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t skipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// For a span from_chars found out of float's range: true when its decimal
// magnitude is large (overflow), false when tiny (underflow).
bool isTooLarge(std::string_view span) {
    size_t i = 0;
    long long magnitude = 0; // position of the first significant digit
    while (i < span.size() && span[i] == '0')
        ++i;
    const size_t firstInt = i;
    i = skipDigits(span, i);
    magnitude = (long long)(i - firstInt);
    if (magnitude == 0 && i < span.size() && span[i] == '.') {
        ++i;
        while (i < span.size() && span[i] == '0') {
            ++i;
            --magnitude;
        }
    }
    const size_t ePos = span.find_first_of("eE");
    if (ePos != std::string_view::npos) {
        const bool negative = span[ePos + 1] == '-';
        size_t k = ePos + 1 + ((span[ePos + 1] == '-' || span[ePos + 1] == '+') ? 1 : 0);
        long long exponent = 0;
        for (; k < span.size() && exponent < 100000; ++k)
            exponent = exponent * 10 + (span[k] - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

} // namespace

float TgReadLeadingFloat(std::string_view text) {
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t start = i;
    size_t end = skipDigits(text, i);
    size_t digits = end - start;
    if (end < text.size() && text[end] == '.') {
        const size_t fractionEnd = skipDigits(text, end + 1);
        digits += fractionEnd - (end + 1);
        end = fractionEnd;
    }
    if (digits == 0)
        return 0.0f;
    // An exponent counts only when at least one digit follows its sign.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        const size_t exponentEnd = skipDigits(text, e);
        if (exponentEnd > e)
            end = exponentEnd;
    }
    // The span is now plain decimal (no sign, no inf/nan/hex), which
    // from_chars converts without the locale, straight to float: going
    // through double would round twice and miss the nearest float for text
    // close to a midpoint between two floats.
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range)
        value = isTooLarge(text.substr(start, end - start)) ? kFloatLimit : 0.0f;
    else if (ec != std::errc())
        value = 0.0f;
    if (value > kFloatLimit)
        value = kFloatLimit;
    return negative ? -value : value;
}

int TgReadLeadingInt(std::string_view text) {
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t end = skipDigits(text, i);
    long long value = 0;
    for (size_t k = i; k < end; ++k) {
        value = value * 10 + (text[k] - '0');
        if (value > -(long long)INT_MIN) {
            value = -(long long)INT_MIN;
            break;
        }
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

std::string TgFormatFloat(float value) {
    char buffer[64];
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, ptr);
}
