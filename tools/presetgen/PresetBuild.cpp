// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetBuild.h"

#include "AgedPhotoEffect.h"
#include "ApplicationController.h"
#include "HeadlessApplicationHost.h"
#include "HeadlessPlatform.h"
#include "PresetNames.h"
#include "SxFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace presetgen {

namespace {

// Subfolder of the output folder that receives the presets, with one folder per effect beneath it.
constexpr const char* kPresetFolder = "EffectPresets";

// Only prints the message. Callers still have to return false or clear their own ok flag for the
// build to fail.
void Fail(const std::string& message) {
    std::fprintf(stderr, "tintaglow-presetgen: %s\n", message.c_str());
}

// The answer comes from looking at the path afterwards, since create_directories also returns
// false when the folder already exists. A plain file in the way ends up as false too.
bool EnsureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return sx::IsDirectory(path);
}

// A private folder for the controller's user data and settings, removed
// when the build is done.
class TemporaryFolder {
  public:
    // An empty TMPDIR counts as unset. mkdtemp replaces the trailing X characters in place, so it
    // needs the string's own writable buffer. If it fails, path_ stays empty, which is how the
    // caller learns of it.
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/tintaglow-presetgen-XXXXXX";
        if (::mkdtemp(templ.data()))
            path_ = templ;
    }
    // Uses the error_code form so that a failed removal does not throw out of the destructor.
    ~TemporaryFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    // A copy would remove the same folder a second time, while the other object still relied on
    // it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Sorted so that build order and messages do not depend on the order in which the directory is
// listed.
std::vector<std::string> SortedListing(const std::string& folder) {
    std::vector<std::string> names = sx::ListDirectory(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// The size test must come first: with a text shorter than the tail the subtraction would wrap
// around.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps empty lines, including the one after a final newline: "a\n" gives "a" and "", while "a"
// gives just "a". A difference in the final newline therefore shows up as a difference in lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// Where a hand-written record differs from what the effect writes back.
std::string DescribeDifference(const std::string& written, const std::string& rewritten) {
    const std::vector<std::string> a = SplitLines(written);
    const std::vector<std::string> b = SplitLines(rewritten);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string was = i < a.size() ? "\"" + a[i] + "\"" : "nothing";
        const std::string is = i < b.size() ? "\"" + b[i] + "\"" : "nothing";
        if (was != is)
            return "line " + std::to_string(i) + " holds " + was + " but the effect writes " + is + " (" +
                   std::to_string(a.size()) + " lines, the effect writes " + std::to_string(b.size()) + ")";
    }
    return "the records differ";
}

// The images a loaded record names must have loaded: a misspelt name would
// ship a preset that quietly goes without its texture.
std::string MissingImages(GenericEffectController* effect) {
    // Other kinds of effect pass without a check. For this one, an unset name and an empty name
    // both mean that no image is wanted.
    const auto* aged = dynamic_cast<const AgedPhotoEffect*>(effect);
    if (!aged)
        return {};
    const std::string background = aged->settings.backGroundFileName.value_or("");
    if (!background.empty() && !aged->backgroundImage)
        return "the background \"" + background + "\" is in neither Overlays nor Backgrounds";
    const std::string border = aged->settings.borderFileName.value_or("");
    if (!border.empty() && !aged->borderImage)
        return "the border \"" + border + "\" is not in OldBorders";
    return {};
}

// The records of one effect. index is the effect's position in the list given to FindRecords, and
// Builder::build uses it to pick the effect again, so both must see the same list in the same
// order.
struct EffectRecords {
    int index = 0;
    std::string name;
    std::vector<std::string> presets; // names without ".pre", sorted
};

// Every folder of records must name an effect and hold only records with
// valid preset names, so nothing written is silently left out.
std::optional<std::vector<EffectRecords>> FindRecords(const std::string& records,
                                                      const std::vector<GenericEffectController*>& effects) {
    std::map<std::string, int> byName;
    for (size_t i = 0; i < effects.size(); ++i)
        byName[effects[i]->getEffectName()] = int(i);

    std::vector<EffectRecords> found;
    // Problems clear this flag instead of returning, so one run reports all the bad folders and
    // files.
    bool ok = true;
    for (const std::string& entry : SortedListing(records)) {
        const std::string folder = sx::PathJoin(records, entry);
        if (!sx::IsDirectory(folder))
            continue; // notes beside the folders
        const auto effect = byName.find(entry);
        if (effect == byName.end()) {
            Fail("\"" + folder + "\" names no effect");
            ok = false;
            continue;
        }
        EffectRecords group{effect->second, entry, {}};
        for (const std::string& file : SortedListing(folder)) {
            // Cuts the four characters of ".pre", so "Sepia.pre" becomes "Sepia". The min keeps
            // names shorter than four characters from wrapping around; they become empty. The
            // result is used only once the extension has been checked.
            const std::string name = file.substr(0, file.size() - std::min(file.size(), size_t(4)));
            if (!EndsWith(file, kPresetRecordExtension) || !sx::FileExists(sx::PathJoin(folder, file)) ||
                sx::IsDirectory(sx::PathJoin(folder, file))) {
                Fail("\"" + sx::PathJoin(folder, file) + "\" is not a preset record (.pre)");
                ok = false;
            } else if (const std::string problem = TgPresetNameProblem(name); !problem.empty()) {
                Fail("\"" + sx::PathJoin(folder, file) + "\": " + problem);
                ok = false;
            } else {
                group.presets.push_back(name);
            }
        }
        // A folder without records still makes a group, with no presets. Its output folder is then
        // created and emptied like any other.
        found.push_back(std::move(group));
    }
    if (!ok)
        return std::nullopt;
    return found;
}

// One reason string serves both steps: a failed read skips the write, so it holds the message of
// the step that failed.
bool CopyFileAtomically(const std::string& from, const std::string& to) {
    std::string why;
    const std::optional<std::string> bytes = sx::ReadFile(from, &why);
    if (!bytes || !sx::WriteFileAtomically(to, *bytes, &why)) {
        Fail("cannot copy \"" + from + "\" to \"" + to + "\": " + why);
        return false;
    }
    return true;
}

// Leaves in folder only the files just built, so a renamed or removed
// record does not keep shipping.
void RemoveStale(const std::string& folder, const std::set<std::string>& keep) {
    // The listing is complete before the first removal, so deleting does not disturb the loop.
    // Subfolders go as well, and a removal that fails is passed over.
    for (const std::string& entry : sx::ListDirectory(folder)) {
        if (keep.count(entry))
            continue;
        std::error_code ec;
        std::filesystem::remove_all(sx::PathJoin(folder, entry), ec);
    }
}

// The platform in force while the controller lives: the effects reach it
// from their constructors on.
class CurrentPlatform {
  public:
    // Registers the address without taking ownership, so the platform must outlive this object.
    explicit CurrentPlatform(PlatformServices& platform) { PlatformServices::setCurrent(&platform); }
    ~CurrentPlatform() { PlatformServices::setCurrent(nullptr); }
    CurrentPlatform(const CurrentPlatform&) = delete;
    CurrentPlatform& operator=(const CurrentPlatform&) = delete;
};

// Drives one application controller without a window through the whole build. Construct it after
// the environment variables are set, call openSample once, then build for each preset. It keeps a
// reference to the options, which must outlive it.
class Builder {
  public:
    Builder(const BuildOptions& options, const std::string& scratch)
        : options_(options), platform_(sx::PathJoin(scratch, "settings")), current_(platform_),
          app_(host_, platform_) {
        // Every replace question of the save sheet is answered yes.
        host_.answerYes = true;
    }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // Must succeed before build is called, as presets are rendered on this photograph. Loading
    // leaves work queued, so the preview is looked for only after the platform has run until idle.
    bool openSample() {
        const std::string sample = sx::PathJoin(sx::PathJoin(options_.resources, "samples"), options_.sample);
        std::string why;
        if (!app_.intake().loadImage(sample, &why)) {
            Fail("cannot open the sample photograph \"" + sample + "\": " + why);
            return false;
        }
        platform_.runUntilIdle();
        if (!app_.document().previewImage) {
            Fail("the sample photograph gave no preview");
            return false;
        }
        return true;
    }

    std::vector<GenericEffectController*> effects() { return app_.panes().getEffectList(); }

    // Chooses the record as the preset browser does, lets the deferred
    // render run, saves as the save sheet does and ships both files.
    bool build(const EffectRecords& group, const std::string& preset, const std::string& shipFolder) {
        // Relies on group.index having come from this same effect list.
        GenericEffectController* effect = effects()[size_t(group.index)];
        const std::string source = sx::PathJoin(sx::PathJoin(options_.records, group.name), preset + ".pre");
        const std::string label = group.name + "/" + preset;
        std::string why;
        const std::optional<std::string> record = sx::ReadFile(source, &why);
        if (!record) {
            Fail("cannot read \"" + source + "\": " + why);
            return false;
        }
        const std::string userFolder = effect->getBaseFolder();
        // The record goes where the user's own presets live, so that it can be chosen by name like
        // one of them. The later save writes to this same path.
        const std::string userRecord = sx::PathJoin(userFolder, preset + kPresetRecordExtension);
        const std::string userThumb = sx::PathJoin(userFolder, preset + kPresetThumbnailExtension);
        if (!sx::WriteFileAtomically(userRecord, *record, &why)) {
            Fail("cannot place \"" + label + "\" in the user folder: " + why);
            return false;
        }

        app_.panes().presetSelected(preset, group.index);
        platform_.runUntilIdle();
        // Checks both that the selection took effect and that there is a preview to show for it.
        if (app_.document().currentEffect != group.index || !app_.document().previewImage) {
            Fail(label + ": choosing the preset did not render it");
            return false;
        }
        // Has to follow the selection, because it looks at the settings and images the effect
        // holds after loading the record.
        if (const std::string missing = MissingImages(effect); !missing.empty()) {
            Fail(label + ": " + missing);
            return false;
        }

        // The host gathers errors over the whole run, so only growth in their number during this
        // save counts against this preset.
        const size_t errorsBefore = host_.errors.size();
        app_.panes().savePresetSheetSave(preset);
        if (host_.errors.size() != errorsBefore) {
            Fail(label + ": " + host_.errors.back().second);
            return false;
        }
        // The save has replaced the placed copy with the effect's own output. The comparison is
        // byte for byte, so even a differing line ending or final newline refuses the preset.
        const std::optional<std::string> rewritten = sx::ReadFile(userRecord);
        if (!rewritten || *rewritten != *record) {
            Fail(label + " is not in the form the effect writes: " +
                 (rewritten ? DescribeDifference(*record, *rewritten) : std::string("it was not saved")));
            return false;
        }
        if (!sx::FileExists(userThumb)) {
            Fail(label + ": no thumbnail was saved");
            return false;
        }
        // Shipping comes last, so a preset that fails an earlier check leaves the files in the
        // ship folder untouched.
        return CopyFileAtomically(userRecord, sx::PathJoin(shipFolder, preset + kPresetRecordExtension)) &&
               CopyFileAtomically(userThumb, sx::PathJoin(shipFolder, preset + kPresetThumbnailExtension));
    }

  private:
    const BuildOptions& options_;
    // The order of these members matters. The platform is built and made current before the
    // controller, which also needs the host. Destruction runs in reverse, so the controller is
    // gone before the current platform is cleared and the platform itself ends.
    HeadlessPlatform platform_;
    CurrentPlatform current_;
    HeadlessApplicationHost host_;
    ApplicationController app_;
};

} // namespace

bool BuildShippedPresets(const BuildOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    // Declared before the builder so that it is destroyed after it: the folder is removed only
    // once the controller has finished with it.
    TemporaryFolder scratch;
    if (scratch.path().empty()) {
        Fail("cannot make a temporary folder");
        return false;
    }
    // The controller finds its resources, user data and settings through
    // these; none of the user's own folders is touched.
    ::setenv("TINTAGLOW_RESOURCES", options.resources.c_str(), 1);
    ::setenv("XDG_DATA_HOME", sx::PathJoin(scratch.path(), "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", sx::PathJoin(scratch.path(), "config").c_str(), 1);

    // The variables above must be set by now, since the controller is constructed here.
    Builder builder(options, scratch.path());
    const std::optional<std::vector<EffectRecords>> groups = FindRecords(options.records, builder.effects());
    // The records are checked first, so a bad one stops the run before the photograph is opened or
    // anything is written to the output folder.
    if (!groups || !builder.openSample())
        return false;

    int built = 0;
    // Shared by all the groups. After the first failed preset the rest are still built, but stale
    // files are no longer removed from that folder or the ones after it. If the second of three
    // groups fails, only the first has been tidied.
    bool ok = true;
    for (const EffectRecords& group : *groups) {
        const std::string shipFolder = sx::PathJoin(sx::PathJoin(options.out, kPresetFolder), group.name);
        if (!EnsureDirectory(shipFolder)) {
            Fail("cannot create \"" + shipFolder + "\"");
            return false;
        }
        std::set<std::string> shipped;
        for (const std::string& preset : group.presets) {
            if (!builder.build(group, preset, shipFolder)) {
                ok = false;
                continue;
            }
            // Both names are kept only for a preset that was built, so this set is exactly what
            // may stay in the folder.
            shipped.insert(preset + kPresetRecordExtension);
            shipped.insert(preset + kPresetThumbnailExtension);
            ++built;
        }
        if (ok)
            RemoveStale(shipFolder, shipped);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Printed after a partial failure too, so the count covers the presets that succeeded and the
    // return value tells whether all did.
    std::printf("tintaglow-presetgen: %d presets in %.2f s\n", built, seconds);
    return ok;
}

} // namespace presetgen
