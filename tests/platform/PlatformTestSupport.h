// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the tests that touch the file system and the
// environment: temporary folders, scoped environment variables, and a
// headless platform whose folders all live in one fresh temporary folder.
#pragma once

#include "HeadlessPlatform.h"
#include "SxFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline std::string TgMakeTempFolder(const char* tag) {
    std::string templ = std::string("/tmp/tg-") + tag + "-XXXXXX";
    if (!::mkdtemp(templ.data()))
        return {};
    return templ;
}

inline void TgRemoveFolder(const std::string& folder) {
    if (folder.rfind("/tmp/tg-", 0) == 0)
        (void)std::system(("rm -rf '" + folder + "'").c_str());
}

inline bool TgIsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

inline std::string TgReadText(const std::string& path) {
    return sx::ReadFile(path).value_or("<missing>");
}

// Whatever this process writes to file descriptor 2 while the object lives,
// kept in a temporary file instead of reaching the terminal.
class StderrCapture {
  public:
    StderrCapture() {
        std::fflush(stderr);
        std::FILE* file = std::tmpfile();
        saved_ = ::dup(STDERR_FILENO);
        if (file && saved_ >= 0 && ::dup2(::fileno(file), STDERR_FILENO) >= 0)
            file_ = file;
        else if (file)
            std::fclose(file);
    }
    ~StderrCapture() { take(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    bool capturing() const { return file_ != nullptr; }

    // Puts stderr back and gives what was written meanwhile.
    std::string take() {
        std::string text;
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        if (file_) {
            std::rewind(file_);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
                text.append(buffer, n);
            std::fclose(file_);
            file_ = nullptr;
        }
        return text;
    }

  private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

// Sets environment variables for the life of the object, then puts the old
// values back.
class ScopedEnv {
  public:
    void set(const char* name, const std::string& value) {
        remember(name);
        ::setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        remember(name);
        ::unsetenv(name);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

  private:
    void remember(const char* name) {
        if (saved_.find(name) == saved_.end()) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

// A temporary root holding data/ (XDG_DATA_HOME), config/ (XDG_CONFIG_HOME),
// resources/ (TINTAGLOW_RESOURCES) and the settings file, with a headless
// platform in force for the test.
class PlatformFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        root = TgMakeTempFolder("platform");
        ASSERT_FALSE(root.empty());
        data = root + "/data";
        resources = root + "/resources";
        ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((root + "/config").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(resources.c_str(), 0755), 0);
        env.set("XDG_DATA_HOME", data);
        env.set("XDG_CONFIG_HOME", root + "/config");
        env.set("TINTAGLOW_RESOURCES", resources);
        platform = std::make_unique<HeadlessPlatform>(root + "/settings");
        PlatformServices::setCurrent(platform.get());
    }
    void TearDown() override {
        PlatformServices::setCurrent(nullptr);
        TgRemoveFolder(root);
    }

    std::string trashFolder() const { return data + "/Trash"; }

    ScopedEnv env;
    std::string root;
    std::string data;
    std::string resources;
    std::unique_ptr<HeadlessPlatform> platform;
};
