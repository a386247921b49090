// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's progress on a terminal: one line on standard error, redrawn
// in place -
//   [#######.............] 3/8  coffee.jpg  0:12 elapsed, 0:20 left
// Messages (failures, written files) are printed above it. When the bar is
// off (not a terminal, or --quiet) messages are printed as plain lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

class TgProgress {
  public:
    TgProgress(size_t total, bool show);
    ~TgProgress(); // clears the bar

    void started(const std::string& name); // the file now being rendered
    void finished();                       // one more file done, however it went
    void redraw();                         // elapsed time moves on
    void hide();                           // clears the bar for good
    // Prints one line to stream, keeping the bar below it.
    void print(std::FILE* stream, const std::string& line);
    double elapsedSeconds() const;

    // "m:ss" or "h:mm:ss".
    static std::string formatDuration(double seconds);

  private:
    void clear();
    void draw();

    size_t total_;
    size_t done_ = 0;
    bool show_;
    bool drawn_ = false;
    std::string current_;
    std::string shown_; // the bar as last drawn
    std::chrono::steady_clock::time_point start_;
};

// Whether standard error is a terminal.
bool TgStderrIsTerminal();

// text with what a terminal would act on escaped, as ls escapes file names:
// control characters (C0, DEL, and C1 in UTF-8) as \n, \t, \033 ..., bytes
// that are not UTF-8 as \ooo, and the backslash itself as \\. Everything
// the command line prints passes through it, so a file name can never move
// the cursor, change colours or start a new line.
std::string TgTerminalText(const std::string& text);
