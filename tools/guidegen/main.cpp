// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the user guide with its table of parameter options filled in from
// the effects' parameter table, so the guide lists exactly the options the
// command line takes:
//
//   tintaglow-guidegen SOURCE.html OUTPUT.html
//
// The rows go between the comment lines "<!-- parameter options -->" and
// "<!-- end of parameter options -->" of SOURCE, replacing what is there.
#include "AgedPhotoParameters.h"
#include "SxFiles.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kBegin = "<!-- parameter options -->";
constexpr const char* kEnd = "<!-- end of parameter options -->";

std::string escapedHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

std::string optionRows(const std::string& indent) {
    std::string rows;
    for (const EffectParameter& p : EffectParameters()) {
        if (!p.option)
            continue;
        rows += indent + "<tr><td>--" + std::string(p.option) + " " + escapedHtml(p.valueName) + "</td><td>" +
                escapedHtml(p.label) + ": " + escapedHtml(p.help) + ".</td></tr>\n";
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tintaglow-guidegen SOURCE.html OUTPUT.html\n");
        return 2;
    }
    std::string why;
    const std::optional<std::string> source = sx::ReadFile(argv[1], &why);
    if (!source) {
        std::fprintf(stderr, "tintaglow-guidegen: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    const size_t begin = source->find(kBegin);
    const size_t end = source->find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        std::fprintf(stderr, "tintaglow-guidegen: %s has no \"%s\" ... \"%s\" block\n", argv[1], kBegin, kEnd);
        return 1;
    }
    const size_t rowsStart = source->find('\n', begin) + 1;
    const size_t lineStart = source->rfind('\n', end) + 1;
    const std::string indent = source->substr(lineStart, end - lineStart);
    const std::string page = source->substr(0, rowsStart) + optionRows(indent) + source->substr(lineStart);
    if (!sx::WriteFileAtomically(argv[2], page)) {
        std::fprintf(stderr, "tintaglow-guidegen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
