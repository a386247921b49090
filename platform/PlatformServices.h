// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <vector>

// A control's value as an action reports it: a slider's value or a
// segmented switch's selected index in `number`; a colour chip's colour as
// components between 0 and 1.
struct PlatformControlValue {
    double number = 0.0;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;
};

// What a named panel resource becomes on this platform. Headless there are
// none; the desktop's panels derive from this. Controls are addressed by
// the names the owner uses for them ("strengthSlider", "colorChip",
// "backgroundList"); a name the panel does not have is ignored. Setting a
// control from code does not fire its action.
class PlatformPanel {
public:
    virtual ~PlatformPanel() = default;

    // Slider value or segmented switch index.
    virtual void setControlValue(const std::string& control, double value) {}
    // Colour chip; components between 0 and 1.
    virtual void setControlColor(const std::string& control, const PlatformControlValue& colour) {}
    // A thumbnail list shows the bundle folder listName and reports choices
    // to the panel's owner (which implements the image-list callback).
    virtual void setImageList(const std::string& control, const std::string& listName) {}
    // Marks the entry of a thumbnail list that is in use: the first whose
    // file name equals one of `titles`, ignoring letter case (none when
    // empty). Only what the list shows changes.
    virtual void setImageListMark(const std::string& control, const std::vector<std::string>& titles) {}
    // A further panel of the same resource ("effectView2"), or null.
    virtual PlatformPanel* subPanel(const std::string& name) { return nullptr; }
};

// Anything that owns panels: the effect controllers and the application.
class PlatformPanelOwner {
public:
    virtual ~PlatformPanelOwner() = default;

    // A button of one of the owner's panels fired its action, named as the
    // owner names it ("okButton", "ResetEffect"). Unknown actions are ignored.
    virtual void panelAction(const std::string& action, const PlatformControlValue& value) {}
    // A slider, segmented switch or colour chip of one of the owner's panels
    // was changed by the user; control is its name ("strengthSlider").
    // Unknown controls are ignored.
    virtual void controlChanged(const std::string& control, const PlatformControlValue& value) {}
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
    // Seconds on a clock that only moves forward, from an arbitrary start:
    // tells changes in quick succession from separate ones.
    virtual double now() const = 0;

    // A named panel resource created for its owner; null where the platform
    // has no panels. The platform keeps the panel; it stays valid while its
    // owner lives.
    virtual PlatformPanel* loadPanel(const std::string& name, PlatformPanelOwner* owner) = 0;
    // The shared colour panel reports a colour only once the user has
    // finished choosing (false) or on every move (true).
    virtual void setColorPanelContinuous(bool continuous) {}
};
