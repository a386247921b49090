// SPDX-License-Identifier: GPL-3.0-or-later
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
    sx::ImageRgbaBytes* getPreviewImage() override { return preview; }
    sx::ImageRgbaBytes* preview = nullptr;
};

// PlatformFixture's temporary root (data/, config/, resources/ and the
// settings file), with a platform of a chosen version and a delegate that
// offers a preview. start() plays an application start: a fresh platform
// reading the same settings.
class StorageFixture : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        if (!HasFatalFailure())
            start("1.0");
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
    std::unique_ptr<PreviewDelegate> delegate;
};
