// The services the effects, preset storage and the document lean on, and
// nothing more: deferred calls, hand-over to the main thread, user defaults,
// folders, opening a web address, a random source and named panels. Two
// implementations: HeadlessPlatform (command line, tests) and the Qt one of
// the desktop application. No Qt in this header.
//
// All calls are made from the main thread. Deferred calls run once, in a
// later turn of the main loop, no sooner than their delay; nothing cancels
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What a named panel resource becomes on this platform. Headless there are
// none; the desktop's panels derive from this.
class PlatformPanel {
public:
    virtual ~PlatformPanel() = default;
};

// Anything that owns panels: the effect controllers and the application.
class PlatformPanelOwner {
public:
    virtual ~PlatformPanelOwner() = default;
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // The services in force; set once at start-up by main() or a test.
    static PlatformServices& current();
    static void setCurrent(PlatformServices* services);

    // Run `call` once on the main thread, after the current event and no
    // sooner than `seconds`.
    virtual void performAfterDelay(double seconds, std::function<void()> call) = 0;
    // Queue `call` to the main thread and return at once (callable from any thread).
    virtual void performOnMainThread(std::function<void()> call) = 0;

    // User defaults: a missing key reads as nullopt / 0.
    virtual std::optional<std::string> stringForKey(const std::string& key) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual float floatForKey(const std::string& key) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    // Writes the defaults to disk now; false when that failed.
    virtual bool synchronize() = 0;

    // Folders and bundle values.
    virtual std::string applicationSupportFolder() = 0; // $XDG_DATA_HOME or ~/.local/share
    virtual std::string homeFolder() = 0;
    virtual std::string resourceFolder() = 0; // TINTAGLOW_RESOURCES or <exe>/../share/tintaglow
    virtual std::string bundleName() = 0;     // "Tintaglow"
    virtual std::string bundleVersion() = 0;  // the project's version

    virtual bool openUrl(const std::string& address) = 0;
    virtual uint32_t random32() = 0;

    // A named panel resource created for its owner; null where the platform
    // has no panels.
    virtual PlatformPanel* loadPanel(const std::string& name, PlatformPanelOwner* owner) = 0;
};
