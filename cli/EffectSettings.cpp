#include "EffectSettings.h"

#include "BundleImages.h"
#include "PlatformServices.h"
#include "PresetNames.h"
#include "SxFiles.h"
#include "SxImageDecode.h"

#include <strings.h>

namespace {

// A record is a few hundred bytes; anything much larger is some other file.
constexpr size_t kMaxRecordBytes = 64 * 1024;

enum Slot { kBackground = 0, kBorder = 1 };

Slot slotOf(const TgParameter& p) {
    return std::string_view(p.field) == "borderFileName" ? kBorder : kBackground;
}

const char* slotWord(Slot slot) {
    return slot == kBackground ? "background texture" : "border";
}

bool inBundleFolder(const char* folder, const std::string& name) {
    return TgIsBareImageName(name) &&
           SxFileExists(SxPathJoin(SxPathJoin(PlatformServices::current().resourceFolder(), folder), name));
}

// A name given on the command line: background textures live in Overlays
// (older ones in Backgrounds), borders in OldBorders.
bool bundleHas(Slot slot, const std::string& name) {
    if (slot == kBorder)
        return inBundleFolder(kOldBordersFolder, name);
    return inBundleFolder(kOverlaysFolder, name) || inBundleFolder(kBackgroundsFolder, name);
}

// The bundle's file for a name given on the command line, which may leave
// out the ".png" the listings show; empty when there is none.
std::string bundleName(Slot slot, const std::string& name) {
    if (bundleHas(slot, name))
        return name;
    if (SxPathExtension(name).empty() && bundleHas(slot, name + ".png"))
        return name + ".png";
    return "";
}

// A name the effect holds but whose image it could not load.
bool checkImagesFound(AgedPhotoEffect& effect, const std::string& source, std::string* problem) {
    const auto missing = [](const std::optional<std::string>& name,
                            const SxTexture& image) {
        return name && !name->empty() && !image;
    };
    if (missing(effect.backGroundFileName, effect.backgroundImage)) {
        *problem = "the background texture \u201C" + *effect.backGroundFileName + "\u201D" + source +
                   " cannot be found or opened (see `tintaglow-cli textures`)";
        return false;
    }
    if (missing(effect.borderFileName, effect.borderImage)) {
        *problem = "the border \u201C" + *effect.borderFileName + "\u201D" + source +
                   " cannot be found or opened (see `tintaglow-cli borders`)";
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> readRecord(const std::string& path, TgEffectKind kind,
                                                   std::string* problem) {
    std::string why;
    const std::optional<std::string> text = SxReadFile(path, &why);
    if (!text) {
        *problem = why;
        return std::nullopt;
    }
    if (text->size() > kMaxRecordBytes || text->find('\0') != std::string::npos) {
        *problem = "it is not a preset record";
        return std::nullopt;
    }
    std::vector<std::string> lines = TgSplitRecordLines(*text);
    const std::string bad = TgRecordProblem(kind, lines);
    if (!bad.empty()) {
        *problem = "it is not a record of this effect: " + bad;
        return std::nullopt;
    }
    return lines;
}

// The preset or record the effect starts from; the effect's defaults when neither.
bool loadStart(AgedPhotoEffect& effect, const TgEffectSettings& settings, std::string* source,
               std::string* problem) {
    std::string why;
    if (settings.preset) {
        const std::string& name = *settings.preset;
        *source = " named by the preset \u201C" + name + "\u201D";
        const std::string refusal = TgPresetNameProblem(name);
        const std::string path = SxPathJoin(effect.getBaseFolder(), name + kPresetRecordExtension);
        if (!refusal.empty() || !SxFileExists(path)) {
            *problem = "there is no preset \u201C" + name + "\u201D of " + effect.getEffectName() +
                       " (see `tintaglow-cli presets`)";
            return false;
        }
        const auto lines = readRecord(path, TgEffectKind(settings.effect), &why);
        if (!lines) {
            *problem = "the preset \u201C" + name + "\u201D cannot be used: " + why;
            return false;
        }
        TgQuietStderr quiet;
        if (!effect.loadEffectPreset(name, &why)) {
            *problem = "the preset \u201C" + name + "\u201D cannot be read: " + why;
            return false;
        }
    } else if (settings.recordPath) {
        const std::string& path = *settings.recordPath;
        *source = " named by " + path;
        const auto lines = readRecord(path, TgEffectKind(settings.effect), &why);
        if (!lines) {
            *problem = path + ": " + why;
            return false;
        }
        TgQuietStderr quiet;
        effect.loadEffectPresetData(*lines);
    }
    return checkImagesFound(effect, *source, problem);
}

} // namespace

bool TgParseEffectName(const std::string& text, TgEffectKind* kind) {
    if (strcasecmp(text.c_str(), "tintaglow") == 0)
        *kind = TgEffectKind::Tintaglow;
    else if (strcasecmp(text.c_str(), "antique") == 0)
        *kind = TgEffectKind::Antique;
    else
        return false;
    return true;
}

const char* TgEffectOptionName(TgEffectKind kind) {
    return kind == TgEffectKind::Tintaglow ? "tintaglow" : "antique";
}

std::string TgCheckOption(const TgParameter& p, const std::string& value, TgEffectKind effect) {
    const std::string option = std::string("--") + p.option;
    if (TgParameterLine(p, effect) < 0)
        return option + " is a parameter of another effect than " + TgEffectOptionName(effect) +
               " (see --effect)";
    if (p.kind == TgParamKind::ImageName) {
        if (value.empty())
            return option + " needs a name, a path or none";
        return {};
    }
    std::string reason;
    if (!TgParameterLines(p, value, &reason))
        return option + ": \u201C" + value + "\u201D " + reason;
    return {};
}

std::vector<std::string> TgSplitRecordLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool TgApplySettings(TgEngine& engine, const TgEffectSettings& settings, bool allowPaths,
                     std::string* problem) {
    AgedPhotoEffect& effect = engine.effect(settings.effect);
    engine.makeCurrent(settings.effect);
    std::string source;
    if (!loadStart(effect, settings, &source, problem))
        return false;

    if (!settings.options.empty()) {
        // The effect's whole record, with the options written over their lines.
        std::vector<std::string> lines = TgSplitRecordLines(effect.getEffectPresetForSave());
        std::optional<std::string> files[2]; // images given as files, by slot
        for (const auto& [p, value] : settings.options) {
            const size_t line = size_t(TgParameterLine(*p, settings.effect));
            if (line >= lines.size())
                continue; // cannot happen: the effect writes every line of its table
            if (p->kind != TgParamKind::ImageName) {
                std::string reason;
                const auto values = TgParameterLines(*p, value, &reason);
                for (size_t i = 0; values && i < values->size() && line + i < lines.size(); ++i)
                    lines[line + i] = (*values)[i];
                continue;
            }
            const Slot slot = slotOf(*p);
            files[slot].reset();
            lines[line].clear();
            if (value == "none")
                continue;
            if (value.find('/') != std::string::npos) {
                if (!allowPaths) {
                    *problem = std::string("--") + p->option +
                               " takes a name here: a preset can only name the bundle's images";
                    return false;
                }
                files[slot] = value;
            } else if (const std::string file = bundleName(slot, value); !file.empty()) {
                lines[line] = file;
            } else {
                *problem = std::string("there is no ") + slotWord(slot) + " named \u201C" + value +
                           "\u201D (see `tintaglow-cli " + (slot == kBorder ? "borders" : "textures") +
                           "`; give a file as a path with a /)";
                return false;
            }
        }
        {
            TgQuietStderr quiet;
            effect.loadEffectPresetData(lines);
        }
        if (!checkImagesFound(effect, "", problem))
            return false;
        for (const Slot slot : {kBackground, kBorder}) {
            if (!files[slot])
                continue;
            SxDecodeInfo info;
            std::unique_ptr<SxImageRgbaBytes> image(SxDecodeImageFile(*files[slot], &info));
            if (!image || image->pixelCount() == 0) {
                *problem = "the " + std::string(slotWord(slot)) + " image " + *files[slot] +
                           " cannot be opened: " + (info.reason.empty() ? "not an image" : info.reason);
                return false;
            }
            std::optional<std::string>& name =
                slot == kBackground ? effect.backGroundFileName : effect.borderFileName;
            name = SxPathLastComponent(*files[slot]);
            (slot == kBackground ? effect.backgroundImage : effect.borderImage) = std::move(image);
        }
    }
    engine.makeCurrent(settings.effect);
    return true;
}
