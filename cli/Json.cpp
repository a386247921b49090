// SPDX-License-Identifier: GPL-3.0-or-later
#include "Json.h"

#include "NumberText.h"

#include <cmath>
#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at text[at] (1 to 4), or 0 when
// the bytes there are not one: overlong forms, surrogates and code points
// past U+10FFFF are not valid either.
size_t utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80)
        return 1;
    // 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and leads past
    // F4 lie beyond U+10FFFF, so none of them may begin a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // E0 80 80 gives code 0, an overlong form; ED A0 80 gives D800, a surrogate; F4 90 80 80 gives
    // 110000, past the limit.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

void escapeCode(std::string& out, uint32_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", unsigned(code));
    out += text;
}

} // namespace

std::string TgJsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        const size_t length = utf8Length(text, at);
        if (length == 0) {
            out += "\uFFFD";
            // Only one byte is passed over, so valid text right after a broken sequence is kept:
            // E2 82 41 becomes two U+FFFD and then A.
            ++at;
            continue;
        }
        // After a C2 lead the second byte equals the code point: C2 85 is U+0085.
        if (length == 2 && uint8_t(c) == 0xC2 && uint8_t(text[at + 1]) < 0xA0) {
            escapeCode(out, uint8_t(text[at + 1])); // C1 controls, U+0080..U+009F
        } else if (length > 1) {
            out.append(text.substr(at, length));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (uint8_t(c) < 0x20 || c == 0x7F) {
            escapeCode(out, uint8_t(c));
        } else {
            out += c;
        }
        at += length;
    }
    return out + "\"";
}

// A value after its key stays on the key's line, and the outermost value gets nothing before it;
// anything else starts a new line, with a comma unless it is the first at its level. Integers 1
// and 2 in an outermost array come out on two lines, the first ending in a comma, each indented
// two spaces.
void TgJsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (empty_.empty())
        return;
    out_ += empty_.back() ? "\n" : ",\n";
    empty_.back() = false;
    out_.append(empty_.size() * 2, ' ');
}

void TgJsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    empty_.push_back(true);
}

void TgJsonWriter::close(char bracket) {
    // Needs an open level, so each close must match an open. Popping first indents the bracket
    // like the line that opened it; an empty level closes on the same line, as [].
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty) {
        out_ += '\n';
        out_.append(empty_.size() * 2, ' ');
    }
    out_ += bracket;
    if (empty_.empty())
        out_ += '\n';
}

void TgJsonWriter::beginObject() {
    open('{');
}

void TgJsonWriter::endObject() {
    close('}');
}

void TgJsonWriter::beginArray() {
    open('[');
}

void TgJsonWriter::endArray() {
    close(']');
}

void TgJsonWriter::key(std::string_view name) {
    beforeValue();
    out_ += TgJsonString(name) + ": ";
    // Makes the next beforeValue write nothing, so the value follows the colon.
    afterKey_ = true;
}

void TgJsonWriter::string(std::string_view text) {
    beforeValue();
    out_ += TgJsonString(text);
}

void TgJsonWriter::integer(int64_t value) {
    beforeValue();
    out_ += std::to_string(value);
}

void TgJsonWriter::number(float value) {
    beforeValue();
    out_ += std::isfinite(value) ? TgFormatFloat(value) : "null";
}

void TgJsonWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void TgJsonWriter::null() {
    beforeValue();
    out_ += "null";
}
