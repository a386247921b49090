// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-cli presets / textures / borders: what the effects can use.
#include "BundleImages.h"
#include "Commands.h"
#include "Progress.h"
#include "HeadlessPlatform.h"
#include "Help.h"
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

int TgPresetsCommand(const std::vector<std::string>& argv) {
    TgArgs args;
    int status = kExitOk;
    if (wantsHelp("presets", argv, {{"effect", 0, true}}, &args, &status))
        return status;
    std::vector<EffectKind> kinds = {EffectKind::Tintaglow, EffectKind::Antique};
    if (args.has("effect")) {
        EffectKind kind;
        if (!TgParseEffectName(args.value("effect"), &kind))
            return TgUsageError("presets", "--effect takes tintaglow or antique");
        kinds = {kind};
    }
    TgEngine engine; // fills the user's preset folders on first use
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
