// SPDX-License-Identifier: GPL-3.0-or-later
// The platform services of the desktop application, on the Qt event loop.
//
// Deferred calls and hand-overs run on the thread of the QApplication (the
// main thread), which must exist before either is used. User defaults share
// the settings file of the headless platform, so the command line and the
// desktop see the same values. Named panels are the effects' panel resources
// (QtPanel.h), kept until the platform is destroyed, which must happen
// while the QApplication still exists.
#pragma once

#include "PlatformServices.h"
#include "UserDefaultsStore.h"

#include <memory>
#include <string>
#include <vector>

class QtPanelResource;

class QtPlatform final : public PlatformServices {
  public:
    explicit QtPlatform(std::string defaultsPath = UserDefaultsStore::defaultPath());
    ~QtPlatform() override;

    void performAfterDelay(double seconds, std::function<void()> call) override;
    void performOnMainThread(std::function<void()> call) override;

    std::optional<std::string> stringForKey(const std::string& key) override;
    void setString(const std::string& key, const std::string& value) override;
    float floatForKey(const std::string& key) override;
    void setFloat(const std::string& key, float value) override;
    bool synchronize() override;

    std::string applicationSupportFolder() override;
    std::string homeFolder() override;
    std::string resourceFolder() override;
    std::string bundleName() override;
    std::string bundleVersion() override;

    // False for an address that is not absolute or does not parse.
    bool openUrl(const std::string& address) override;
    uint32_t random32() override;
    double now() const override; // the system's monotonic clock

    // The main panel ("effectView") of the resource "Tintaglow" or "Antique",
    // built for `owner`; null for any other name.
    PlatformPanel* loadPanel(const std::string& name, PlatformPanelOwner* owner) override;
    // Applies to the one shared colour dialog of every colour chip.
    void setColorPanelContinuous(bool continuous) override;

  private:
    UserDefaultsStore defaults_;
    std::vector<std::unique_ptr<QtPanelResource>> panels_;
};
