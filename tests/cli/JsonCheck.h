// SPDX-License-Identifier: GPL-3.0-or-later
// A strict JSON reader for the tests of the command line's JSON: it accepts
// exactly RFC 8259 text (valid UTF-8, no raw control characters in strings,
// no trailing commas, nothing after the value) and gives a tree to look in.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Parses a JSON text by recursive descent into a tree of JsonValue nodes. ParseJson builds a
// JsonReader for one text and calls read, which checks the whole text for valid UTF-8 before
// parsing. parseValue then picks a parser by the first character, and arrays and objects call it
// again for what they hold. The parsers share the cursor at_, each leaving it just past what it
// consumed. On failure they return false with the reason in error_, and read adds the byte
// position.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    // Keeping a number's spelling lets a test tell 1 from 1.0, which are equal as doubles.
    std::string text; // a string, decoded; a number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members; // in order

    // The member named key of an object; null when there is none.
    const JsonValue* get(const std::string& key) const {
        // With a repeated key the first one wins. The pointer leads into this tree, so it is good
        // only while the tree lives unchanged; values that are not objects have no members and
        // give null.
        for (const auto& [name, value] : members)
            if (name == key)
                return &value;
        return nullptr;
    }
};

// Good for one read: the cursor is never reset. The text is only viewed, so the caller must keep
// it alive until read returns.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // The value the whole text holds; nullopt with *error when it is not JSON.
    std::optional<JsonValue> read(std::string* error) {
        JsonValue value;
        skipSpace();
        // The UTF-8 check has to run first, because parseString copies bytes from 0x80 up without
        // looking at them.
        if (!validUtf8() || !parseValue(value, 0)) {
            *error = error_ + " at byte " + std::to_string(at_);
            return std::nullopt;
        }
        skipSpace();
        if (at_ != text_.size()) {
            *error = "text after the value at byte " + std::to_string(at_);
            return std::nullopt;
        }
        return value;
    }

  private:
    // Always returns false, so a parser can record the reason and give up in one statement. A
    // later call replaces the reason.
    bool fail(const char* why) {
        error_ = why;
        return false;
    }

    bool validUtf8() {
        for (size_t i = 0; i < text_.size();) {
            const uint8_t lead = uint8_t(text_[i]);
            // Lead bytes 0x80 to 0xC1 are continuation bytes or would start an overlong pair, and
            // those above 0xF4 lie beyond Unicode; both get length 0 and are refused.
            size_t n = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
            if (n == 0 || i + n > text_.size()) {
                at_ = i;
                return fail("not UTF-8");
            }
            // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
            // For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9.
            uint32_t code = n == 1 ? lead : lead & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) {
                if ((uint8_t(text_[i + k]) & 0xC0) != 0x80) {
                    at_ = i;
                    return fail("not UTF-8");
                }
                code = code << 6 | (uint8_t(text_[i + k]) & 0x3F);
            }
            // Refuses what the lead byte alone can't rule out: overlong forms such as E0 80 80,
            // encoded surrogates, and codes past 0x10FFFF such as F4 90 80 80.
            if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) ||
                (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
                at_ = i;
                return fail("not UTF-8");
            }
            i += n;
        }
        return true;
    }

    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool literal(std::string_view word) {
        // substr stops at the end of the text, so a cut-off word such as "tru" simply compares
        // unequal.
        if (text_.substr(at_, word.size()) != word)
            return fail("unknown word");
        at_ += word.size();
        return true;
    }

    bool parseValue(JsonValue& value, int depth) {
        // Bounds the recursion. The outermost value has depth 0, so 65 nested empty arrays pass
        // and a 66th is refused.
        if (depth > 64)
            return fail("too deep");
        if (at_ >= text_.size())
            return fail("a value is missing");
        const char c = text_[at_];
        if (c == '{')
            return parseObject(value, depth);
        if (c == '[')
            return parseArray(value, depth);
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return parseString(value.text);
        }
        if (c == 't' || c == 'f') {
            value.kind = JsonValue::Kind::Bool;
            value.boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value.kind = JsonValue::Kind::Null;
            return literal("null");
        }
        // Any other first character ends up here, so a stray letter is reported as "not a number".
        return parseNumber(value);
    }

    bool parseNumber(JsonValue& value) {
        const size_t start = at_;
        const auto digits = [&] {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            return at_ > from;
        };
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        // A leading zero stands alone: for "01" the number is 0, and the 1 is left for the caller
        // to refuse.
        if (at_ < text_.size() && text_[at_] == '0')
            ++at_;
        else if (!digits())
            return fail("not a number");
        // The comma operator steps over the point before asking for digits, so "1." fails while
        // "1.5" passes.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits()))
            return fail("no digits after the point");
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!digits())
                return fail("no digits in the exponent");
        }
        value.kind = JsonValue::Kind::Number;
        value.text = std::string(text_.substr(start, at_ - start));
        value.number = std::stod(value.text);
        return true;
    }

    bool hex4(uint32_t* code) {
        // Makes sure all four digits exist, so the loop can read without checking the end again.
        if (at_ + 4 > text_.size())
            return fail("short \\u escape");
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            const int v = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (v < 0)
                return fail("bad \\u escape");
            *code = *code << 4 | uint32_t(v);
        }
        return true;
    }

    // Expects a code point that is no surrogate, as parseString ensures. 0x20AC takes the
    // three-byte branch and becomes E2 82 AC.
    static void appendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | code >> 6);
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | code >> 12);
            out += char(0x80 | (code >> 6 & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | code >> 18);
            out += char(0x80 | (code >> 12 & 0x3F));
            out += char(0x80 | (code >> 6 & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // Starts on the opening quote and ends just past the closing one. It appends, so out must come
    // in empty.
    bool parseString(std::string& out) {
        ++at_; // the opening quote
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and look like control characters.
            if (uint8_t(c) < 0x20)
                return fail("a raw control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                break;
            const char e = text_[at_++];
            const char* simple = "\"\\/bfnrt";
            const char* meaning = "\"\\/\b\f\n\r\t";
            // The two strings run in parallel: 'n' is at index 5 of simple, and index 5 of meaning
            // is a newline. A zero byte is kept away from strchr, which would match it to the
            // terminator.
            if (const char* found = e ? std::strchr(simple, e) : nullptr) {
                out += meaning[found - simple];
                continue;
            }
            if (e != 'u')
                return fail("unknown escape");
            uint32_t code = 0;
            if (!hex4(&code))
                return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low = 0;
                if (text_.substr(at_, 2) != "\\u" || (at_ += 2, !hex4(&low)) || low < 0xDC00 || low > 0xDFFF)
                    return fail("a lone surrogate");
                // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                return fail("a lone surrogate");
            }
            appendUtf8(out, code);
        }
        // Reached when the text ends before the closing quote, also right after a backslash.
        return fail("an unclosed string");
    }

    bool parseArray(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Array;
        ++at_;
        skipSpace();
        // The empty array is dealt with apart, so the loop can demand a value after every comma;
        // that is what refuses "[1,]".
        if (at_ < text_.size() && text_[at_] == ']')
            return ++at_, true;
        for (;;) {
            skipSpace();
            JsonValue item;
            if (!parseValue(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == ']')
                return ++at_, true;
            return fail("expected , or ]");
        }
    }

    bool parseObject(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Object;
        ++at_;
        skipSpace();
        if (at_ < text_.size() && text_[at_] == '}')
            return ++at_, true;
        for (;;) {
            skipSpace();
            std::string key;
            // Also the check that refuses "{\"a\":1,}", since a key must follow each comma.
            if (at_ >= text_.size() || text_[at_] != '"')
                return fail("expected a key");
            if (!parseString(key))
                return false;
            skipSpace();
            if (at_ >= text_.size() || text_[at_++] != ':')
                return fail("expected :");
            skipSpace();
            JsonValue member;
            if (!parseValue(member, depth + 1))
                return false;
            // Repeated keys are all kept, in the order written, so a test can still find
            // duplicates in members.
            value.members.emplace_back(std::move(key), std::move(member));
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '}')
                return ++at_, true;
            return fail("expected , or }");
        }
    }

    std::string_view text_;
    // Never passes text_.size(), which the substr calls need, as they throw for a start beyond the
    // end.
    size_t at_ = 0;
    std::string error_;
};

// error must point to a string; it is written only on failure, so test the returned optional, not
// the message.
inline std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
    return JsonReader(text).read(error);
}
