// SPDX-License-Identifier: GPL-3.0-or-later
#include "Progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Keeps one progress line on standard error and escapes text bound for a terminal. Starting or
// finishing a file updates the state and redraws; printing a message first erases the line, then
// writes the message and draws the line again below it. drawn_ tells whether the line is on screen
// and shown_ holds its text, so an unchanged line is not sent twice. The width is asked for at
// each draw, which follows a resized window, with 80 columns when the query fails or reports fewer
// than 20.
int terminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
        return size.ws_col;
    return 80;
}

} // namespace

bool TgStderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

TgProgress::TgProgress(size_t total, bool show)
    : total_(total), show_(show), start_(std::chrono::steady_clock::now()) {}

TgProgress::~TgProgress() {
    clear();
}

double TgProgress::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string TgProgress::formatDuration(double seconds) {
    // Rounds to the nearest second and treats negative times as 0: 65.4 gives "1:05" and 3725
    // gives "1:02:05".
    const long s = seconds < 0 ? 0 : long(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

void TgProgress::started(const std::string& name) {
    current_ = TgTerminalText(name);
    draw();
}

void TgProgress::hide() {
    clear();
    // With this off draw returns at once, so later messages still print but no bar follows them.
    show_ = false;
}

void TgProgress::finished() {
    ++done_;
    draw();
}

void TgProgress::redraw() {
    draw();
}

void TgProgress::print(std::FILE* stream, const std::string& line) {
    clear();
    std::fprintf(stream, "%s\n", TgTerminalText(line).c_str());
    // Flushed before the bar is redrawn, since stream may be standard output with its own buffer
    // and the message would otherwise land after the bar.
    std::fflush(stream);
    draw();
}

void TgProgress::clear() {
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

void TgProgress::draw() {
    if (!show_ || total_ == 0)
        return;
    const double elapsed = elapsedSeconds();
    // The remaining time is a guess from the files done so far.
    std::string left = "-:--";
    // With 3 of 8 done in 12 seconds, 12 / 3 * 5 leaves 20. Before the first file is done the
    // dashes stay, which also avoids dividing by zero.
    if (done_ >= total_)
        left = formatDuration(0);
    else if (done_ > 0)
        left = formatDuration(elapsed / double(done_) * double(total_ - done_));
    const std::string tail = "  " + formatDuration(elapsed) + " elapsed, " + left + " left";
    const std::string count = " " + std::to_string(done_) + "/" + std::to_string(total_) + "  ";

    const int width = terminalWidth() - 1; // never wrap
    const int barWidth = 20;
    std::string bar = "[";
    // Rounded down: 3 of 8 fills 7 of the 20 places. done_ must not pass total_, or the count of
    // dots below could turn negative.
    const int filled = int(double(barWidth) * double(done_) / double(total_));
    bar.append(size_t(filled), '#');
    bar.append(size_t(barWidth - filled), '.');
    bar += "]";

    std::string name = done_ < total_ ? current_ : std::string();
    // A long name loses its front, keeping the extension visible: with room for 10,
    // "holiday-coffee.jpg" shows as "...fee.jpg".
    const int room = width - int(bar.size() + count.size() + tail.size());
    if (room <= 3)
        name.clear();
    else if (int(name.size()) > room)
        name = "..." + name.substr(name.size() - size_t(room - 3));

    const std::string line = bar + count + name + tail;
    // drawn_ matters here: after clear the same text has to be sent again.
    if (drawn_ && line == shown_)
        return;
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    shown_ = line;
    drawn_ = true;
}

namespace {

void appendOctal(std::string& out, uint8_t byte) {
    // Three digits at all times, so byte 27 becomes \033.
    out += '\\';
    out += char('0' + (byte >> 6));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

// The length of the UTF-8 sequence at text[i], 0 when it is not one (or is
// a C1 control, U+0080 to U+009F, which some terminals obey).
size_t sequenceLength(const std::string& text, size_t i) {
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut short is
    // refused without leaving the string.
    const auto at = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : uint8_t(0); };
    const auto follows = [&](size_t k) { return (at(k) & 0xC0) == 0x80; };
    const uint8_t b = at(i);
    if (b >= 0xC2 && b <= 0xDF)
        return follows(i + 1) && !(b == 0xC2 && at(i + 1) < 0xA0) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const uint8_t c = at(i + 1);
        if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) // overlong; surrogates
            return 0;
        return follows(i + 1) && follows(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const uint8_t c = at(i + 1);
        // Below 0x90 after F0 is overlong; from 0x90 after F4 lies beyond U+10FFFF.
        if ((b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90))
            return 0;
        return follows(i + 1) && follows(i + 2) && follows(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

std::string TgTerminalText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            if (b == '\\')
                out += '\\';
            out += char(b);
            ++i;
            continue;
        }
        if (b >= 0x80) {
            if (const size_t n = sequenceLength(text, i)) {
                out.append(text, i, n);
                i += n;
                continue;
            }
            // Only this byte is escaped; the next one is judged afresh and may begin a valid
            // sequence.
            appendOctal(out, b);
            ++i;
            continue;
        }
        switch (b) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default: appendOctal(out, b); break;
        }
        ++i;
    }
    return out;
}
