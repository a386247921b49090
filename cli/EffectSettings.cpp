// SPDX-License-Identifier: GPL-3.0-or-later
#include "EffectSettings.h"

#include "BundleImages.h"
#include "PlatformServices.h"
#include "PresetNames.h"
#include "SxFiles.h"
#include "SxImageDecode.h"

#include <strings.h>

namespace {

// The values index the files and named arrays in TgApplySettings, so a further slot needs larger
// arrays, its own cases in the helpers below and a place in the loops over both slots.
enum Slot { kBackground = 0, kBorder = 1 };

// Meaningful only for rows of type ImageName: any key other than borderFileName counts as the
// background.
Slot slotOf(const EffectParameter& p) {
    return std::string_view(p.key) == "borderFileName" ? kBorder : kBackground;
}

const char* slotWord(Slot slot) {
    return slot == kBackground ? "background texture" : "border";
}

// The command that lists a slot's names.
const char* listCommand(Slot slot) {
    return slot == kBackground ? "textures" : "borders";
}

// A slot's name in the settings and the image the effect loaded for it.
struct SlotImage {
    // Both members refer into the effect itself, so assigning through a SlotImage, even a const
    // one, changes the effect's settings and image. It must not outlive the effect.
    std::optional<std::string>& name;
    sx::Texture& image;

    // An unset or empty name means no image is wanted, so only a real name without a loaded image
    // counts.
    bool missing() const { return name && !name->empty() && !image; }
};

SlotImage slotImage(AgedPhotoEffect& effect, Slot slot) {
    if (slot == kBackground)
        return {effect.settings.backGroundFileName, effect.backgroundImage};
    return {effect.settings.borderFileName, effect.borderImage};
}

// The bundle's file for a name given on the command line, which may leave
// out the extension the listings show or use a texture's older name; empty
// when there is none. Background textures live in Overlays (older ones in
// Backgrounds), borders in OldBorders.
std::string bundleName(Slot slot, const std::string& name) {
    if (slot == kBorder)
        return TgFindBundleName(kOldBordersFolder, name);
    // Overlays is asked first, so a name found in both folders gives the Overlays file.
    std::string found = TgFindBundleName(kOverlaysFolder, name);
    return found.empty() ? TgFindBundleName(kBackgroundsFolder, name) : found;
}

// The desktop renders a preset whose texture is gone without it; so does
// the command line, and says so.
void warnMissingImages(AgedPhotoEffect& effect, std::vector<std::string>* warnings) {
    // Only reports: the name stays in the settings although no image goes with it.
    for (const Slot slot : {kBackground, kBorder})
        if (const SlotImage current = slotImage(effect, slot); current.missing())
            warnings->push_back(std::string(slot == kBackground ? "texture " : "border ") + *current.name +
                                " not found: none used");
}

std::optional<std::vector<std::string>> readRecord(const std::string& path, std::string* problem) {
    std::string why;
    const std::optional<std::string> text = sx::ReadFile(path, &why, kMaxRecordBytes);
    if (!text) {
        *problem = why;
        return std::nullopt;
    }
    return SplitRecordLines(*text);
}

// The preset or record the effect starts from; the effect's defaults when neither.
TgApplyOutcome loadStart(AgedPhotoEffect& effect, const TgEffectSettings& settings, std::string* problem) {
    std::string why;
    // A preset wins when both a preset and a record are set. With neither, nothing is reset: the
    // effect keeps the settings it already has, so defaults are only had from an effect that
    // nothing has changed yet.
    if (settings.preset) {
        const std::string& name = *settings.preset;
        const std::string refusal = TgPresetNameProblem(name);
        const std::string path = sx::PathJoin(effect.getBaseFolder(), name + kPresetRecordExtension);
        // A refused name short-circuits the test, so its path is never looked up on disk. Refused
        // and absent names give the same message and count as bad usage, while a preset that
        // exists but cannot be read is Failed.
        if (!refusal.empty() || !sx::FileExists(path)) {
            *problem = "there is no preset \u201C" + name + "\u201D of " + effect.getEffectName() +
                       " (see `tintaglow-cli presets`)";
            return TgApplyOutcome::UnknownName;
        }
        if (!effect.loadEffectPreset(name, &why)) {
            *problem = "the preset \u201C" + name + "\u201D cannot be read: " + why;
            return TgApplyOutcome::Failed;
        }
    } else if (settings.recordPath) {
        const std::string& path = *settings.recordPath;
        const auto lines = readRecord(path, &why);
        if (!lines) {
            *problem = path + ": " + why;
            return TgApplyOutcome::Failed;
        }
        effect.loadEffectPresetData(*lines);
    }
    return TgApplyOutcome::Applied;
}

} // namespace

// Works on a settings value of its own, without makeCurrent or loading the record into the effect,
// so presets can be listed one after another. reason must not be null: it is written even on
// success, when it becomes empty.
std::optional<AgedPhotoSettings> TgPresetSettings(TgEngine& engine, EffectKind kind, const std::string& name,
                                                  std::string* reason) {
    AgedPhotoEffect& effect = engine.effect(kind);
    if (*reason = TgPresetNameProblem(name); !reason->empty())
        return std::nullopt;
    const auto lines = readRecord(sx::PathJoin(effect.getBaseFolder(), name + kPresetRecordExtension), reason);
    if (!lines)
        return std::nullopt;
    AgedPhotoSettings settings = ReadPresetRecord(*lines, kind, effect.settings);
    // AgedPhotoEffect::findImagesAgain's rules, by the files' presence: a
    // texture's older name becomes its current one; a name only a border
    // has is the border's.
    if (const std::string texture = settings.backGroundFileName.value_or("");
        !texture.empty() && TgBundleImagePath(kOverlaysFolder, texture).empty() &&
        TgBundleImagePath(kBackgroundsFolder, texture).empty()) {
        const std::string current = TgFindBundleName(kOverlaysFolder, texture);
        // Only a .png name is replaced by its current one. Any other name, or one Overlays has no
        // match for, goes on to the border test, and stays as it is if that fails too.
        if (!current.empty() && sx::PathExtension(texture) == "png") {
            settings.backGroundFileName = current;
        } else if (!TgBundleImagePath(kOldBordersFolder, texture).empty()) {
            // The name moves rather than being copied: it replaces a border the record gave, and
            // the background becomes unset.
            settings.borderFileName = texture;
            settings.backGroundFileName.reset();
        }
    }
    return settings;
}

// *kind is left untouched when the answer is false.
bool TgParseEffectName(const std::string& text, EffectKind* kind) {
    if (strcasecmp(text.c_str(), "tintaglow") == 0)
        *kind = EffectKind::Tintaglow;
    else if (strcasecmp(text.c_str(), "antique") == 0)
        *kind = EffectKind::Antique;
    else
        return false;
    return true;
}

const char* TgEffectOptionName(EffectKind kind) {
    return kind == EffectKind::Tintaglow ? "tintaglow" : "antique";
}

// Image names are only checked for being non-empty, since finding them needs the bundle. Other
// values go through SetFromText on throwaway settings, the same parser TgApplySettings uses, so
// what passes here is accepted there.
std::string TgCheckOption(const EffectParameter& p, const std::string& value, EffectKind effect) {
    const std::string option = std::string("--") + p.option;
    if (!p.appliesTo(effect))
        return option + " is a parameter of another effect than " + TgEffectOptionName(effect) +
               " (see --effect)";
    if (p.type == ParameterType::ImageName) {
        if (value.empty())
            return option + " needs a name, a path or none";
        return {};
    }
    AgedPhotoSettings scratch;
    std::string reason;
    // The reason follows the quoted value directly, so it has to read as the rest of that
    // sentence.
    if (!SetFromText(p, scratch, value, &reason))
        return option + ": \u201C" + value + "\u201D " + reason;
    return {};
}

// Loads the start, lays the options over a copy of its settings, applies that copy, then puts in
// images given as files. Any outcome but Applied can leave the effect partly changed, for instance
// with the preset loaded but no option applied.
TgApplyOutcome TgApplySettings(TgEngine& engine, const TgEffectSettings& settings, bool allowPaths,
                               std::string* problem, std::vector<std::string>* warnings) {
    AgedPhotoEffect& effect = engine.effect(settings.effect);
    engine.makeCurrent(settings.effect);
    if (const TgApplyOutcome start = loadStart(effect, settings, problem); start != TgApplyOutcome::Applied)
        return start;
    // Comes before the options, so a texture the record names in vain is reported even when
    // --background then replaces it.
    warnMissingImages(effect, warnings);
    if (settings.options.empty()) {
        engine.makeCurrent(settings.effect);
        return TgApplyOutcome::Applied;
    }

    // Options gather in a copy, so an unknown name returns before any of them reaches the effect.
    AgedPhotoSettings look = effect.settings;
    std::optional<std::string> files[2]; // images given as files, by slot
    bool named[2] = {false, false};      // images given by name, which must be found
    for (const auto& [p, value] : settings.options) {
        if (p->type != ParameterType::ImageName) {
            std::string reason;
            SetFromText(*p, look, value, &reason); // checked by TgCheckOption
            continue;
        }
        const Slot slot = slotOf(*p);
        std::optional<std::string>& name = look.*p->name;
        // Each image option first clears what earlier ones chose for its slot, so the last one
        // wins whatever its form: with "--border ./b.png --border none" the path is stored, then
        // dropped, and no border is used.
        files[slot].reset();
        named[slot] = false;
        name.reset();
        if (value == "none")
            continue;
        // A slash is what makes a value a path: "b.png" is looked up in the bundle, "./b.png" is
        // opened as a file. A file called none likewise has to be given as "./none".
        if (value.find('/') != std::string::npos) {
            if (!allowPaths) {
                *problem = std::string("--") + p->option +
                           " takes a name here: a preset can only name the bundle's images";
                return TgApplyOutcome::UnknownName;
            }
            files[slot] = value;
        } else if (const std::string file = bundleName(slot, value); !file.empty()) {
            // Keeps the bundle's own file name, not the text typed, which may lack the extension.
            name = file;
            named[slot] = true;
        } else {
            *problem = std::string("there is no ") + slotWord(slot) + " named \u201C" + value +
                       "\u201D (see `tintaglow-cli " + listCommand(slot) + "`; give a file as a path with a /)";
            return TgApplyOutcome::UnknownName;
        }
    }
    effect.applySettings(look);
    for (const Slot slot : {kBackground, kBorder}) {
        // Only names chosen by an option fail here; one from the preset or record has already had
        // its warning.
        if (const SlotImage current = slotImage(effect, slot); named[slot] && current.missing()) {
            *problem = "the " + std::string(slotWord(slot)) + " \u201C" + *current.name +
                       "\u201D cannot be found or opened (see `tintaglow-cli " + listCommand(slot) + "`)";
            return TgApplyOutcome::Failed;
        }
    }
    // Has to follow applySettings: look carries no name for these slots, and the decoded images
    // are set on the effect directly.
    for (const Slot slot : {kBackground, kBorder}) {
        if (!files[slot])
            continue;
        sx::DecodeInfo info;
        std::unique_ptr<sx::ImageRgbaBytes> image(sx::DecodeImageFile(*files[slot], &info));
        // A decoded image without pixels is refused like one that could not be decoded.
        if (!image || image->pixelCount() == 0) {
            *problem = "the " + std::string(slotWord(slot)) + " image " + *files[slot] +
                       " cannot be opened: " + (info.reason.empty() ? "not an image" : info.reason);
            return TgApplyOutcome::Failed;
        }
        const SlotImage current = slotImage(effect, slot);
        // The settings get the bare file name, "paper.jpg" for "/scans/paper.jpg", and the effect
        // takes over the decoded image.
        current.name = sx::PathLastComponent(*files[slot]);
        current.image = std::move(image);
    }
    engine.makeCurrent(settings.effect);
    return TgApplyOutcome::Applied;
}
