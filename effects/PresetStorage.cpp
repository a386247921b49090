// SPDX-License-Identifier: GPL-3.0-or-later
// The seven preset storage operations every effect inherits. Failures are
// explained to the caller where it asks; nothing here shows a message.
#include "AgedPhotoParameters.h"
#include "GenericEffectController.h"
#include "MakeFolders.h"

#include "NumberText.h"
#include "PlatformServices.h"
#include "PresetNames.h"
#include "PresetThumbnail.h"
#include "SxFiles.h"
#include "SxImageEncode.h"
#include "Trash.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kPresetFolder = "EffectPresets";
constexpr const char* kPresetVersionKey = "PresetVersion";

void setReason(std::string* reason, const std::string& what) {
    if (reason)
        *reason = what;
}

// Looks at the entry itself: a link is a link, not what it points to.
bool lexists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string applicationFolder() {
    PlatformServices& platform = PlatformServices::current();
    return sx::PathJoin(platform.applicationSupportFolder(), platform.bundleName());
}

std::string presetPath(const std::string& folder, const std::string& name, const char* extension) {
    return sx::PathJoin(folder, name + extension);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string GenericEffectController::getBaseFolder() {
    return sx::PathJoin(sx::PathJoin(applicationFolder(), kPresetFolder), getEffectName());
}

void GenericEffectController::duplicatePresets() {
    PlatformServices& platform = PlatformServices::current();
    // A fresh account may lack the user data folder itself (~/.local/share),
    // so it is made with its parents.
    TgMakeFolders(platform.applicationSupportFolder());
    const std::string application = applicationFolder();
    const std::string root = sx::PathJoin(application, kPresetFolder);
    if (!sx::FileExists(application))
        sx::CreateDirectory(application);
    if (!sx::FileExists(root))
        sx::CreateDirectory(root);

    // Read like a record's float line: "1.0.2" is 1, so only the first two
    // parts of the version count.
    const float version = TgReadLeadingFloat(platform.bundleVersion());
    const float stored = platform.floatForKey(kPresetVersionKey);
    const std::string folder = getBaseFolder();
    if (sx::ListDirectory(folder).empty() || version != stored) {
        sx::CreateDirectory(folder);
        const std::string shipped =
            sx::PathJoin(sx::PathJoin(platform.resourceFolder(), kPresetFolder), getEffectName());
        for (const std::string& item : sx::ListDirectory(shipped)) {
            const std::string from = sx::PathJoin(shipped, item);
            const std::string to = sx::PathJoin(folder, item);
            // Presets the user changed or saved under a shipped name stay;
            // links and folders are not presets and are not copied.
            if (!isRegularFile(from) || lexists(to))
                continue;
            sx::CopyItem(from, to);
        }
    }
    platform.setFloat(kPresetVersionKey, version);
    platform.synchronize();
}

std::vector<std::string> GenericEffectController::listEffectPresets() {
    const std::string folder = getBaseFolder();
    const std::string extension = kPresetRecordExtension;
    std::vector<std::string> names;
    for (const std::string& entry : sx::ListDirectory(folder)) {
        if (!endsWith(entry, extension) || !isRegularFile(sx::PathJoin(folder, entry)))
            continue;
        std::string name = entry.substr(0, entry.size() - extension.size());
        // Only names the other operations accept: what is listed can be loaded.
        if (TgPresetNameProblem(name).empty())
            names.push_back(std::move(name));
    }
    return names;
}

bool GenericEffectController::saveEffectPreset(const std::string& name, std::string* reason) {
    if (std::string problem = TgPresetNameProblem(name); !problem.empty()) {
        setReason(reason, problem);
        return false;
    }
    const std::string folder = getBaseFolder();
    const std::string record = presetPath(folder, name, kPresetRecordExtension);
    const std::string thumbnail = presetPath(folder, name, kPresetThumbnailExtension);

    // The record first: a preset is complete without its thumbnail.
    std::string why;
    if (!sx::WriteFileAtomically(record, getEffectPresetForSave(), &why)) {
        setReason(reason, "The preset could not be saved: " + why);
        return false;
    }
    setReason(reason, {});

    // Made from the preview-sized render, never the full photograph, so
    // saving stays quick.
    GenericEffectViewProtocol* app = delegate();
    const std::unique_ptr<sx::ImageRgbaBytes> thumb =
        TgMakePresetThumbnail(app ? app->getPreviewImage() : nullptr);
    if (thumb && sx::WriteJPEG(thumb.get(), thumbnail, kPresetThumbnailQuality, &why))
        return true;
    // No picture of these settings: a thumbnail left from an earlier preset
    // of this name would show the wrong ones.
    if (lexists(thumbnail))
        ::unlink(thumbnail.c_str());
    if (thumb)
        setReason(reason, "The preset was saved without a thumbnail: " + why);
    return true;
}

std::optional<std::vector<std::string>> GenericEffectController::readEffectPreset(const std::string& name,
                                                                                std::string* reason) {
    if (std::string problem = TgPresetNameProblem(name); !problem.empty()) {
        setReason(reason, problem);
        return std::nullopt;
    }
    const std::string record = presetPath(getBaseFolder(), name, kPresetRecordExtension);
    std::string why = "there is no preset named \"" + name + "\"";
    const std::string tooLarge = "the file is larger than " + std::to_string(kMaxRecordBytes) + " bytes";
    std::optional<std::string> text;
    // Only a regular file: a link or a device could lead anywhere, or block.
    // Its size is checked before it is read, so a huge file is never read whole.
    struct stat st;
    if (::lstat(record.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = "\"" + name + "\" is not a preset file";
        } else if (uint64_t(st.st_size) > kMaxRecordBytes) {
            why = tooLarge;
        } else {
            text = sx::ReadFile(record, &why, kMaxRecordBytes);
        }
    }
    if (!text) {
        setReason(reason, why);
        return std::nullopt;
    }
    setReason(reason, {});
    return SplitRecordLines(*text);
}

bool GenericEffectController::loadEffectPreset(const std::string& name, std::string* reason) {
    if (std::string problem = TgPresetNameProblem(name); !problem.empty()) {
        setReason(reason, problem);
        return false;
    }
    std::string why;
    const std::optional<std::vector<std::string>> lines = readEffectPreset(name, &why);
    // No record: the effect resets to its defaults (and still becomes current).
    loadEffectPresetData(lines ? *lines : std::vector<std::string>());
    if (!lines) {
        setReason(reason, "The preset could not be read, the defaults are used instead: " + why);
        return false;
    }
    setReason(reason, {});
    return true;
}

bool GenericEffectController::deleteEffectPreset(const std::string& name, std::string* reason) {
    if (std::string problem = TgPresetNameProblem(name); !problem.empty()) {
        setReason(reason, problem);
        return false;
    }
    const std::string folder = getBaseFolder();
    const std::string record = presetPath(folder, name, kPresetRecordExtension);
    const std::string thumbnail = presetPath(folder, name, kPresetThumbnailExtension);
    const bool hasRecord = lexists(record);
    const bool hasThumbnail = lexists(thumbnail);
    if (!hasRecord && !hasThumbnail) {
        setReason(reason, "There is no preset named \"" + name + "\".");
        return false;
    }
    // The record first, as it makes the preset: if it cannot go, neither
    // file moves.
    std::string why;
    if (hasRecord && !TgMoveToTrash(record, &why)) {
        setReason(reason, "The preset could not be deleted: " + why);
        return false;
    }
    setReason(reason, {});
    if (hasThumbnail && !TgMoveToTrash(thumbnail, &why))
        setReason(reason, "The preset was deleted but its thumbnail stays: " + why);
    return true;
}

std::string GenericEffectController::loadThumbImage(const std::string& name) {
    if (!TgPresetNameProblem(name).empty())
        return {};
    // Only the path: the browser decodes it off the UI thread
    // (TgDecodePresetThumbnail), so a bomb beside a preset cannot stall it.
    const std::string path = presetPath(getBaseFolder(), name, kPresetThumbnailExtension);
    return isRegularFile(path) ? path : std::string();
}
