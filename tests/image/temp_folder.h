// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder per test under /tmp, removed with its files afterwards.
#pragma once

#include "SxFiles.h"

#include <stdlib.h>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        char templ[] = "/tmp/tg-image-test-XXXXXX";
        path_ = ::mkdtemp(templ);
    }
    ~TempFolder() {
        for (const std::string& name : sx::ListDirectory(path_))
            sx::RemoveItem(sx::PathJoin(path_, name));
        sx::RemoveItem(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return sx::PathJoin(path_, name); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
