// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixtures of the document tests: a headless platform and host in
// temporary folders, two recording effects in place of the real ones, and
// photographs written as PNG files.
#pragma once

#include "ApplicationController.h"
#include "HeadlessApplicationHost.h"
#include "HeadlessPlatform.h"
#include "SxEllipse.h"
#include "SxImageEncode.h"
#include "platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// What one call into an effect carried.
struct EffectCall {
    std::string what; // "PhotoChanged", "Render", "DeleteCachedData", ...
    double time = 0;  // the platform clock when it came
    sx::Point photoSize{}, previewSize{};
    sx::Size size{};            // the render's origImageSize
    int imageW = 0, imageH = 0; // the buffer rendered into
    float docScale = 0;
    bool hiRes = false;
    int piece = 0, totalPieces = 0;
    std::string name; // preset operations
};

// An effect that records every call, keeps its presets in memory (refusing
// names that are not one file-name component, as storage does) and renders
// by inverting red, so a render is told apart from the unprocessed copy.
class RecordingEffect : public GenericEffectController {
  public:
    RecordingEffect(std::string effectName, HeadlessPlatform& platform)
        : GenericEffectController("Recording"), name_(std::move(effectName)), platform_(platform) {}

    std::string getEffectName() override { return name_; }

    void PhotoChanged(const sx::Point& photoSize, const sx::Point& previewSize) override {
        EffectCall c = make("PhotoChanged");
        c.photoSize = photoSize;
        c.previewSize = previewSize;
        calls.push_back(c);
    }
    void RenderEffect(sx::ImageRgbaBytes* image, sx::ImageRgbaBytes*, float docScale, const sx::Ellipse&,
                      int piece, int totalPieces, bool isHiRes, sx::Size origImageSize) override {
        EffectCall c = make("Render");
        c.imageW = image->width;
        c.imageH = image->height;
        c.docScale = docScale;
        c.hiRes = isHiRes;
        c.piece = piece;
        c.totalPieces = totalPieces;
        c.size = origImageSize;
        calls.push_back(c);
        for (int y = 0; y < image->height; ++y) {
            sx::RgbaBytes* row = sx::ImageRow(image, y);
            for (int x = 0; x < image->width; ++x) {
                row[x].red = uint8_t(255 - row[x].red);
                if (clearFirstColumn && x == 0)
                    row[x].alpha = 0;
            }
        }
    }
    void DeleteCachedData() override { calls.push_back(make("DeleteCachedData")); }
    void duplicatePresets() override { calls.push_back(make("duplicatePresets")); }

    std::vector<std::string> listEffectPresets() override { return presets; }
    bool saveEffectPreset(const std::string& name, std::string* reason) override {
        calls.push_back(named("saveEffectPreset", name));
        if (name.find('/') != std::string::npos || name == "." || name == "..") {
            if (reason)
                *reason = "A preset name cannot contain \"/\".";
            return false;
        }
        if (std::find(presets.begin(), presets.end(), name) == presets.end())
            presets.push_back(name);
        return true;
    }
    bool loadEffectPreset(const std::string& name, std::string*) override {
        calls.push_back(named("loadEffectPreset", name));
        loadEffectPresetData({});
        return true;
    }
    void loadEffectPresetData(const std::vector<std::string>& lines) override {
        calls.push_back(make("loadEffectPresetData"));
        GenericEffectController::loadEffectPresetData(lines);
    }
    bool deleteEffectPreset(const std::string& name, std::string* reason) override {
        calls.push_back(named("deleteEffectPreset", name));
        if (std::erase(presets, name) == 0) {
            if (reason)
                *reason = "there is no such preset";
            return false;
        }
        return true;
    }

    std::vector<const EffectCall*> callsNamed(const std::string& what) const {
        std::vector<const EffectCall*> found;
        for (const EffectCall& c : calls)
            if (c.what == what)
                found.push_back(&c);
        return found;
    }
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const EffectCall& c : calls)
            names.push_back(c.what);
        return names;
    }

    std::vector<EffectCall> calls;
    std::vector<std::string> presets;
    bool clearFirstColumn = false; // renders a transparent left column

  private:
    EffectCall make(const char* what) const {
        EffectCall c;
        c.what = what;
        c.time = platform_.now();
        return c;
    }
    EffectCall named(const char* what, const std::string& name) const {
        EffectCall c = make(what);
        c.name = name;
        return c;
    }

    std::string name_;
    HeadlessPlatform& platform_;
};

// A photograph whose pixels all differ a little from their neighbours, so
// resampling and sharpening have something to work on.
inline std::unique_ptr<sx::ImageRgbaBytes> MakePhoto(int w, int h) {
    auto img = std::make_unique<sx::ImageRgbaBytes>(w, h);
    for (int y = 0; y < h; ++y) {
        sx::RgbaBytes* row = sx::ImageRow(img.get(), y);
        for (int x = 0; x < w; ++x)
            row[x] = sx::Rgba(255, uint8_t((x * 7) & 255), uint8_t((y * 5) & 255), uint8_t((x + y) & 255));
    }
    return img;
}

class DocumentFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        root = TgMakeTempFolder("document");
        ASSERT_FALSE(root.empty());
        resources = root + "/resources";
        photos = root + "/photos";
        ASSERT_EQ(::mkdir(resources.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(photos.c_str(), 0755), 0);
        ::setenv("TINTAGLOW_RESOURCES", resources.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        platform = std::make_unique<HeadlessPlatform>(root + "/settings");
        platform->seedRandom(12345);
        PlatformServices::setCurrent(platform.get());
        host = std::make_unique<HeadlessApplicationHost>();
        ApplicationController::EffectList effects;
        effects.push_back(std::make_unique<RecordingEffect>("Tintaglow", *platform));
        effects.push_back(std::make_unique<RecordingEffect>("Antique Photo", *platform));
        tintaglow = static_cast<RecordingEffect*>(effects[0].get());
        antique = static_cast<RecordingEffect*>(effects[1].get());
        app = std::make_unique<ApplicationController>(*host, *platform, std::move(effects));
    }
    void TearDown() override {
        app.reset();
        PlatformServices::setCurrent(nullptr);
        TgRemoveFolder(root);
    }

    // Writes a w x h photograph as a PNG file in the photos folder; a flat
    // one (one colour) is quick to write and read at any size.
    std::string writePhoto(const std::string& name, int w, int h, bool flat = false) {
        const std::string path = photos + "/" + name;
        std::unique_ptr<sx::ImageRgbaBytes> img = MakePhoto(flat ? 1 : w, flat ? 1 : h);
        if (flat) {
            const sx::RgbaBytes colour = sx::ImageGetPixel(img.get(), 0, 0);
            img = std::make_unique<sx::ImageRgbaBytes>(w, h);
            sx::ImageFill(img.get(), colour);
        }
        EXPECT_TRUE(sx::WritePNG(img.get(), path));
        return path;
    }
    // Loads the photograph and runs the main loop until it is shown.
    void loadAndShow(const std::string& path) {
        ASSERT_TRUE(app->intake().loadImage(path));
        platform->runUntilIdle();
        ASSERT_NE(app->document().previewImage, nullptr);
    }
    const TgDocument& doc() const { return app->document(); }

    std::string root, resources, photos;
    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<HeadlessApplicationHost> host;
    std::unique_ptr<ApplicationController> app;
    RecordingEffect* tintaglow = nullptr;
    RecordingEffect* antique = nullptr;
};

inline bool SamePixels(const sx::ImageRgbaBytes& a, const sx::ImageRgbaBytes& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, a.pixelCount() * sizeof(sx::RgbaBytes)) == 0;
}
