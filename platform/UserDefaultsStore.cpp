// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserDefaultsStore.h"

#include "Log.h"
#include "NumberText.h"
#include "PlatformFolders.h"
#include "SxFiles.h"

#include <charconv>
#include <cstdlib>

namespace {

// One entry per line, "key=value". Backslash, line feed and carriage return
// are escaped in both parts, and '=' in keys, so no value can end its line
// early and smuggle in a key of its own.
std::string escape(const std::string& text, bool isKey) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '=':
            if (isKey) {
                out += "\\e";
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escape() on text[begin, end); false for a dangling or unknown escape.
bool unescape(const std::string& text, size_t begin, size_t end, std::string* out) {
    out->clear();
    for (size_t i = begin; i < end; ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (++i == end)
            return false;
        switch (text[i]) {
        case '\\':
            *out += '\\';
            break;
        case 'n':
            *out += '\n';
            break;
        case 'r':
            *out += '\r';
            break;
        case 'e':
            *out += '=';
            break;
        default:
            return false;
        }
    }
    return true;
}

// The first '=' that is not part of an escape.
size_t findSeparator(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '=')
            return i;
    }
    return std::string::npos;
}

// Creates every missing folder level of path.
void createFolders(const std::string& path) {
    if (path.empty() || sx::IsDirectory(path))
        return;
    createFolders(sx::PathDeletingLastComponent(path));
    sx::CreateDirectory(path);
}

} // namespace

UserDefaultsStore::UserDefaultsStore(std::string path) : path_(std::move(path)) {
    std::string why;
    const std::optional<std::string> text =
        sx::ReadFile(path_, &why, kMaxSettingsBytes, sx::ReadRole::OwnState);
    if (!text) {
        if (sx::FileExists(path_)) {
            readProblem_ = "the settings file " + path_ + " cannot be read: " + why;
            TgLogWarning(readProblem_);
        }
        return;
    }
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        const std::string line = text->substr(start, end - start);
        start = end + 1;
        const size_t eq = findSeparator(line);
        if (eq == std::string::npos || eq == 0)
            continue;
        std::string key, value;
        if (unescape(line, 0, eq, &key) && unescape(line, eq + 1, line.size(), &value))
            values_[key] = value;
    }
}

std::string UserDefaultsStore::defaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string folder =
        (config && config[0] == '/') ? std::string(config) : sx::PathJoin(TgHomeFolder(), ".config");
    return sx::PathJoin(sx::PathJoin(folder, TgBundleName()), "settings");
}

std::optional<std::string> UserDefaultsStore::stringForKey(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void UserDefaultsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

float UserDefaultsStore::floatForKey(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0.0f : TgReadLeadingFloat(it->second);
}

void UserDefaultsStore::setFloat(const std::string& key, float value) {
    // Shortest text that reads back as the same float.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    values_[key] = ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool UserDefaultsStore::synchronize(std::string* reason) {
    if (!readProblem_.empty()) { // what is there was never read, so it is not replaced
        if (reason)
            *reason = readProblem_;
        return false;
    }
    std::string text;
    for (const auto& [key, value] : values_)
        text += escape(key, true) + "=" + escape(value, false) + "\n";
    createFolders(sx::PathDeletingLastComponent(path_));
    return sx::WriteFileAtomically(path_, text, reason);
}
