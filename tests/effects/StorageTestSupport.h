// Fixtures of the preset storage and trash tests: a headless platform whose
// user data, settings and resource folders all live in one fresh temporary
// folder, with an application version the test chooses, and a delegate that
// offers a preview render.
#pragma once

#include "EffectTestSupport.h"
#include "SxFiles.h"
#include "SxImage.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A headless platform whose bundle version the test sets.
class VersionedPlatform : public HeadlessPlatform {
  public:
    VersionedPlatform(std::string defaultsPath, std::string version)
        : HeadlessPlatform(std::move(defaultsPath)), version_(std::move(version)) {}
    std::string bundleVersion() override { return version_; }

  private:
    std::string version_;
};

// The application's side with a preview render the test owns (or none).
class PreviewDelegate : public RecordingDelegate {
  public:
    using RecordingDelegate::RecordingDelegate;
    SxImageRgbaBytes* getPreviewImage() override { return preview; }
    SxImageRgbaBytes* preview = nullptr;
};

// A temporary root holding data/ (XDG_DATA_HOME), config/ (XDG_CONFIG_HOME),
// resources/ (TINTAGLOW_RESOURCES) and the settings file. start() plays an
// application start: a fresh platform reading the same settings.
class StorageFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        root = TgMakeTempFolder("storage");
        ASSERT_FALSE(root.empty());
        data = root + "/data";
        resources = root + "/resources";
        ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((root + "/config").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(resources.c_str(), 0755), 0);
        env.set("XDG_DATA_HOME", data);
        env.set("XDG_CONFIG_HOME", root + "/config");
        env.set("TINTAGLOW_RESOURCES", resources);
        start("1.0");
    }
    void TearDown() override {
        PlatformServices::setCurrent(nullptr);
        TgRemoveFolder(root);
    }

    void start(const std::string& version) {
        delegate.reset();
        platform = std::make_unique<VersionedPlatform>(root + "/settings", version);
        PlatformServices::setCurrent(platform.get());
        delegate = std::make_unique<PreviewDelegate>(*platform);
    }

    std::string presetFolder(const std::string& effect) const {
        return data + "/Tintaglow/EffectPresets/" + effect;
    }
    std::string trashFolder() const { return data + "/Trash"; }

    ScopedEnv env;
    std::string root;
    std::string data;
    std::string resources;
    std::unique_ptr<VersionedPlatform> platform;
    std::unique_ptr<PreviewDelegate> delegate;
};
