// SPDX-License-Identifier: GPL-3.0-or-later
// JSON for scripts (info --json, presets --json), written as it goes,
// indented two spaces a level.
//
// Strings are always valid JSON whatever bytes they hold: quotes,
// backslashes and control characters (C0, DEL and C1) are escaped, so the
// text is also safe on a terminal; valid UTF-8 is kept as it is; a byte that
// is not part of valid UTF-8 (a file name need not be text) becomes U+FFFD,
// the replacement character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// text as a JSON string, quotes included.
std::string TgJsonString(std::string_view text);

class TgJsonWriter {
  public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value, in an object.
    void key(std::string_view name);

    void string(std::string_view text);
    void integer(int64_t value);
    // A float as the preset records write it (at most 7 significant digits);
    // null when it is not finite.
    void number(float value);
    void boolean(bool value);
    void null();

    // The text so far; after the outermost value it ends with a line feed.
    const std::string& text() const { return out_; }

  private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::string out_;
    std::vector<bool> empty_; // per open level: nothing in it yet
    bool afterKey_ = false;
};
