// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture of the command-line tests: runs the real tintaglow-cli
// binary in a temporary folder whose own data, settings and home folders
// stand in for the user's (the real ones are never touched), and writes small
// photographs to feed it.
#pragma once

#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxImageEncode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#ifndef TG_CLI_PATH
#error "TG_CLI_PATH names the tintaglow-cli binary under test"
#endif

struct CliResult {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error
};

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A photograph of w x h: smooth ramps with a brighter square, so every
// render stage has something to work on and JPEG keeps it well.
inline std::unique_ptr<sx::ImageRgbaBytes> TestPhoto(int w, int h, int seed = 0) {
    auto img = std::make_unique<sx::ImageRgbaBytes>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool square = x > w / 3 && x < w / 2 && y > h / 3 && y < h * 2 / 3;
            sx::ImageSetPixel(img.get(),
                              sx::Rgba(255, uint8_t(x * 255 / w), uint8_t((y * 255 / h + seed * 40) % 256),
                                       uint8_t(square ? 230 : 60 + seed * 10)),
                              x, y);
        }
    return img;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = "/tmp/tg-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        root = templ;
        for (const char* folder : {"data", "config", "home"})
            ASSERT_TRUE(sx::CreateDirectory(path(folder)));
    }
    void TearDown() override {
        if (root.rfind("/tmp/tg-cli-", 0) == 0)
            (void)std::system(("rm -rf " + ShellQuoted(root)).c_str());
    }

    std::string path(const std::string& name) const { return sx::PathJoin(root, name); }

    // Runs tintaglow-cli with args in the temporary folder, standard input
    // read from input (a path in it, or any other). output, when given, is
    // the shell's redirection of standard output (e.g. ">/dev/full"); out
    // is then empty.
    CliResult run(const std::vector<std::string>& args, const std::string& input = "/dev/null",
                  const std::string& output = "") const {
        std::string command = "cd " + ShellQuoted(root) +
                              " && env XDG_DATA_HOME=" + ShellQuoted(path("data")) +
                              " XDG_CONFIG_HOME=" + ShellQuoted(path("config")) +
                              " HOME=" + ShellQuoted(path("home")) +
                              // A hang fails the test (status 124) instead of the suite.
                              " timeout -k 5 120 " + ShellQuoted(TG_CLI_PATH);
        for (const std::string& arg : args)
            command += " " + ShellQuoted(arg);
        (void)sx::RemoveItem(path(".out"));
        command += " " + (output.empty() ? ">" + ShellQuoted(path(".out")) : output) + " 2>" +
                   ShellQuoted(path(".err")) + " <" + ShellQuoted(input);
        CliResult result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = sx::ReadFile(path(".out")).value_or("");
        result.err = sx::ReadFile(path(".err")).value_or("");
        return result;
    }

    // Writes a test photograph; the extension picks the format.
    std::string writePhoto(const std::string& name, int w, int h, int seed = 0) const {
        const std::string file = path(name);
        EXPECT_TRUE(sx::ImageSaveToFile(TestPhoto(w, h, seed).get(), file)) << file;
        return file;
    }

    std::unique_ptr<sx::ImageRgbaBytes> decode(const std::string& name) const {
        std::unique_ptr<sx::ImageRgbaBytes> img(sx::DecodeImageFile(path(name)));
        if (img && img->width == 0)
            img.reset();
        return img;
    }

    std::string bytes(const std::string& name) const { return sx::ReadFile(path(name)).value_or(""); }

    std::string root;
};

inline size_t CountLines(const std::string& text) {
    size_t n = 0;
    for (const char c : text)
        n += c == '\n';
    return n;
}
