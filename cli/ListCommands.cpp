// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-cli presets / textures / borders: what the effects can use.
#include "BundleImages.h"
#include "Commands.h"
#include "Progress.h"
#include "HeadlessPlatform.h"
#include "Help.h"
#include "Json.h"
#include "PlatformFolders.h"
#include "PresetNames.h"
#include "SxFiles.h"

#include <algorithm>
#include <cstdio>

namespace {

bool wantsHelp(const std::string& command, const std::vector<std::string>& argv,
               std::vector<TgOptionSpec> specs, TgArgs* args, int* status) {
    specs.push_back({"help", 'h', false});
    std::string problem;
    if (!TgScanArgs(argv, specs, args, &problem)) {
        *status = TgUsageError(command, problem);
        return true;
    }
    if (args->has("help")) {
        std::fputs(TgCommandHelp(command).c_str(), stdout);
        *status = kExitOk;
        return true;
    }
    if (!args->positional.empty()) {
        *status = TgUsageError(command, "unexpected argument " + args->positional.front());
        return true;
    }
    return false;
}

// The entries of the bundle's image lists that stand for "no image": the
// command line says none instead.
bool isNoneEntry(const std::string& name) {
    return TgSameNameIgnoringCase(name, "0a-none.png") || TgSameNameIgnoringCase(name, "a-none.png");
}

// The image files of resource folders and then the user's own, sorted,
// without the "no image" entries and the borders' portrait forms (used by
// the name of their landscape form).
int listImages(const std::vector<const char*>& folders) {
    const std::string resources = TgResourceFolder();
    if (!sx::IsDirectory(resources)) {
        TgTellFailure("the application's resources are missing: " + resources);
        return kExitFailed;
    }
    // Shipped first, then the user's own (TgListBundleImages), each once;
    // the platform knows where the user's are.
    HeadlessPlatform platform;
    PlatformServices::setCurrent(&platform);
    std::vector<std::string> names;
    for (const char* folder : folders)
        for (std::string& name : TgListBundleImages(folder, TgIsImageFileName))
            if (!isNoneEntry(name) && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
    PlatformServices::setCurrent(nullptr);
    for (const std::string& name : names)
        std::printf("%s\n", TgTerminalText(name).c_str());
    return kExitOk;
}

} // namespace

namespace {

std::string colourText(sx::RgbaBytes c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", c.red, c.green, c.blue, c.alpha);
    return text;
}

// An image name; null for none.
void writeName(TgJsonWriter& json, const std::optional<std::string>& name) {
    if (name && !name->empty())
        json.string(*name);
    else
        json.null();
}

// Every parameter of the effect's table rows, keyed by the settings field.
void writeParameters(TgJsonWriter& json, EffectKind kind, const AgedPhotoSettings& settings) {
    json.beginObject();
    for (const EffectParameter& p : EffectParameters()) {
        if (!p.appliesTo(kind))
            continue;
        json.key(p.key);
        switch (p.type) {
        case ParameterType::Fraction:
            json.number(settings.*p.fraction);
            break;
        case ParameterType::Choice:
            json.integer(settings.*p.choice);
            break;
        case ParameterType::Colour:
            json.string(colourText(settings.*p.colour));
            break;
        case ParameterType::ImageName:
            writeName(json, settings.*p.name);
            break;
        }
    }
    json.endObject();
}

// The presets of the effects as JSON: per effect its name and presets, each
// with its values as the effect reads them from the record (or why not).
// The texture and border are named apart as well: a script wants them most.
std::string presetsJson(TgEngine& engine, const std::vector<EffectKind>& kinds) {
    TgJsonWriter json;
    json.beginArray();
    for (const EffectKind kind : kinds) {
        AgedPhotoEffect& effect = engine.effect(kind);
        json.beginObject();
        json.key("effect");
        json.string(TgEffectOptionName(kind));
        json.key("name");
        json.string(effect.getEffectName());
        json.key("presets");
        json.beginArray();
        std::vector<std::string> names = effect.listEffectPresets();
        TgSortPresetNames(names);
        for (const std::string& name : names) {
            json.beginObject();
            json.key("name");
            json.string(name);
            std::string why;
            if (const std::optional<AgedPhotoSettings> settings = TgPresetSettings(engine, kind, name, &why)) {
                json.key("texture");
                writeName(json, settings->backGroundFileName);
                json.key("border");
                writeName(json, settings->borderFileName);
                json.key("parameters");
                writeParameters(json, kind, *settings);
            } else {
                json.key("error");
                json.string(why);
            }
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    return json.text();
}

} // namespace

int TgPresetsCommand(const std::vector<std::string>& argv) {
    TgArgs args;
    int status = kExitOk;
    if (wantsHelp("presets", argv, {{"effect", 0, true}, {"json", 0, false}}, &args, &status))
        return status;
    std::vector<EffectKind> kinds = {EffectKind::Tintaglow, EffectKind::Antique};
    if (args.has("effect")) {
        EffectKind kind;
        if (!TgParseEffectName(args.value("effect"), &kind))
            return TgUsageError("presets", "--effect takes tintaglow or antique");
        kinds = {kind};
    }
    TgEngine engine; // fills the user's preset folders on first use
    if (args.has("json")) {
        std::fputs(presetsJson(engine, kinds).c_str(), stdout);
        return kExitOk;
    }
    for (const EffectKind kind : kinds) {
        std::vector<std::string> names = engine.effect(kind).listEffectPresets();
        TgSortPresetNames(names);
        // One effect: bare names, for scripts. Both: a heading per effect.
        if (kinds.size() > 1)
            std::printf("%s (--effect %s):\n", engine.effect(kind).getEffectName().c_str(),
                        TgEffectOptionName(kind));
        for (const std::string& name : names)
            std::printf(kinds.size() > 1 ? "  %s\n" : "%s\n", TgTerminalText(name).c_str());
    }
    return kExitOk;
}

int TgTexturesCommand(const std::vector<std::string>& argv) {
    TgArgs args;
    int status = kExitOk;
    if (wantsHelp("textures", argv, {}, &args, &status))
        return status;
    return listImages({kOverlaysFolder, kBackgroundsFolder});
}

int TgBordersCommand(const std::vector<std::string>& argv) {
    TgArgs args;
    int status = kExitOk;
    if (wantsHelp("borders", argv, {}, &args, &status))
        return status;
    return listImages({kOldBordersFolder});
}
