// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixtures of the effect tests: a headless platform whose resource
// folder is a fresh temporary folder (never the real resources), and a
// delegate that records what the effects ask of the application.
#pragma once

#include "GenericEffectController.h"
#include "GenericEffectViewProtocol.h"
#include "HeadlessPlatform.h"
#include "platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// What the application would do: closeControls re-renders 0.125 s later on
// the main loop, renderControls at once.
class RecordingDelegate : public GenericEffectViewProtocol {
public:
    explicit RecordingDelegate(HeadlessPlatform& platform) : platform_(platform) {}

    sx::ImageRgbaBytes* getPreviewImage() override { return nullptr; }
    void setActiveEffect(GenericEffectController* effect) override { log.push_back("setActiveEffect"); }
    void cancelControls(GenericEffectController*) override { log.push_back("cancelControls"); }
    void closeControls(GenericEffectController*) override {
        log.push_back("closeControls");
        platform_.performAfterDelay(0.125, [this] { renderTimes.push_back(platform_.now()); });
    }
    void renderControls(GenericEffectController*) override {
        log.push_back("renderControls");
        renderTimes.push_back(platform_.now());
    }

    std::vector<std::string> log;
    std::vector<double> renderTimes; // clock readings of the re-renders that ran

private:
    HeadlessPlatform& platform_;
};

// A headless platform in force for the test, with resources in a temporary
// folder the test may fill.
class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = TgMakeTempFolder("effects");
        ASSERT_FALSE(root.empty());
        resources = root + "/resources";
        ASSERT_EQ(::mkdir(resources.c_str(), 0755), 0);
        ::setenv("TINTAGLOW_RESOURCES", resources.c_str(), 1);
        platform = std::make_unique<HeadlessPlatform>(root + "/settings");
        PlatformServices::setCurrent(platform.get());
        delegate = std::make_unique<RecordingDelegate>(*platform);
    }
    void TearDown() override {
        PlatformServices::setCurrent(nullptr);
        TgRemoveFolder(root);
    }

    std::string root;
    std::string resources;
    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<RecordingDelegate> delegate;
};
