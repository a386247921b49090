// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxImageResource.h"

#include "SxFiles.h"
#include "SxImageDecode.h"
#include "SxResourceScramble.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

namespace sx {

namespace {

// Loads a picture by path, falling back to a resource folder, and returns a raw pointer the caller
// owns, or null on failure. LoadImageResource takes the folder from ResourceFolder, reads the file
// and passes its bytes to decode. The folder setting is shared state, and this mutex guards each
// access to it.
std::mutex folderMutex;
std::string& folderSetting() {
    static std::string folder;
    return folder;
}

std::unique_ptr<ImageRgbaBytes> decode(const std::string& bytes) {
    std::unique_ptr<ImageRgbaBytes> img(DecodeImageBytes(bytes.data(), bytes.size()));
    if (img && img->width > 0 && img->height > 0)
        return img;
    return nullptr;
}

} // namespace

void SetResourceFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    folderSetting() = folder;
}

std::string ResourceFolder() {
    {
        // The inner block frees the lock before the environment is read; a set folder is copied
        // out while the lock is still held.
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!folderSetting().empty())
            return folderSetting();
    }
    const char* env = std::getenv("TINTAGLOW_RESOURCES");
    return env ? std::string(env) : std::string();
}

ImageRgbaBytes* LoadImageResource(const std::string& path) {
    std::string file;
    if (!path.empty() && path[0] == '/' && FileExists(path)) {
        file = path;
    } else {
        const std::string folder = ResourceFolder();
        if (folder.empty())
            return nullptr;
        // An absolute path that does not exist is looked up in the folder too.
        file = folder + "/" + path;
        if (!FileExists(file))
            return nullptr;
    }
    try {
        auto bytes = ReadFile(file);
        if (!bytes)
            return nullptr;
        if (auto img = decode(*bytes))
            return img.release();
        // Runs only after the plain bytes failed to decode, because it overwrites them. The
        // subtraction wraps modulo 256: a shift of 3 would turn byte 1 into 254.
        for (char& c : *bytes)
            c = char(uint8_t(c) - ResourceScrambleShift);
        return decode(*bytes).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace sx
