// SPDX-License-Identifier: GPL-3.0-or-later
#include "Progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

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
    const long s = seconds < 0 ? 0 : long(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

void TgProgress::started(const std::string& name) {
    current_ = name;
    draw();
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
    std::fprintf(stream, "%s\n", line.c_str());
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
    if (done_ >= total_)
        left = formatDuration(0);
    else if (done_ > 0)
        left = formatDuration(elapsed / double(done_) * double(total_ - done_));
    const std::string tail = "  " + formatDuration(elapsed) + " elapsed, " + left + " left";
    const std::string count = " " + std::to_string(done_) + "/" + std::to_string(total_) + "  ";

    const int width = terminalWidth() - 1; // never wrap
    const int barWidth = 20;
    std::string bar = "[";
    const int filled = int(double(barWidth) * double(done_) / double(total_));
    bar.append(size_t(filled), '#');
    bar.append(size_t(barWidth - filled), '.');
    bar += "]";

    std::string name = done_ < total_ ? current_ : std::string();
    const int room = width - int(bar.size() + count.size() + tail.size());
    if (room <= 3)
        name.clear();
    else if (int(name.size()) > room)
        name = "..." + name.substr(name.size() - size_t(room - 3));

    const std::string line = bar + count + name + tail;
    if (drawn_ && line == shown_)
        return;
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    shown_ = line;
    drawn_ = true;
}
