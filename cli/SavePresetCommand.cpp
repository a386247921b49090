// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-cli save-preset: settings stored through the effects' own preset
// storage, so the desktop lists the preset like one saved there.
#include "Commands.h"
#include "Progress.h"
#include "Help.h"
#include "PresetNames.h"
#include "SxFiles.h"

#include <cstdio>

namespace {

// Stores the settings from the command line as a named preset of one effect and prints the path of
// its record. Arguments, name and any existing record are checked first; then the settings are
// applied to a local engine, a photograph is loaded if asked for, and the effect saves itself.
// That order matters, since the save works from the engine's state. Usage mistakes go through
// TgUsageError, other failures return kExitFailed.
const char kCommand[] = "save-preset";

} // namespace

int TgSavePresetCommand(const std::vector<std::string>& argv) {
    std::vector<TgOptionSpec> specs = TgSettingsOptionSpecs();
    specs.insert(specs.end(), {{"thumbnail-from", 0, true}, {"overwrite", 0, false}, {"help", 'h', false}});
    TgArgs args;
    std::string problem;
    if (!TgScanArgs(argv, specs, &args, &problem))
        return TgUsageError(kCommand, problem);
    // Answered before the checks below, so --help works without an effect or a name.
    if (args.has("help")) {
        std::fputs(TgCommandHelp(kCommand).c_str(), stdout);
        return kExitOk;
    }
    if (!args.has("effect"))
        return TgUsageError(kCommand, "give the preset's effect with --effect tintaglow|antique");
    if (args.positional.size() != 1)
        return TgUsageError(kCommand, "give one preset NAME");
    TgEffectSettings settings;
    if (!TgSettingsFromArgs(args, &settings, &problem))
        return TgUsageError(kCommand, problem);
    const std::string& name = args.positional.front();

    TgEngine engine;
    AgedPhotoEffect& effect = engine.effect(settings.effect);
    const std::string refusal = TgPresetNameProblem(name);
    if (!refusal.empty()) {
        TgTellFailure("cannot save the preset \u201C" + name + "\u201D: " + refusal);
        return kExitFailed;
    }
    // The name has passed TgPresetNameProblem by now, so it can become part of a path.
    const std::string record = sx::PathJoin(effect.getBaseFolder(), name + kPresetRecordExtension);
    if (sx::FileExists(record) && !args.has("overwrite")) {
        TgTellFailure("there is already a preset \u201C" + name + "\u201D of " + effect.getEffectName() +
                      " (give --overwrite to replace it)");
        return kExitFailed;
    }
    std::vector<std::string> warnings;
    const TgApplyOutcome applied = TgApplySettings(engine, settings, false, &problem, &warnings);
    // Warnings are told before the outcome is looked at, so they appear even when applying fails.
    for (const std::string& warning : warnings)
        TgTellFailure("warning: " + warning);
    if (applied == TgApplyOutcome::UnknownName)
        return TgUsageError(kCommand, problem);
    if (applied != TgApplyOutcome::Applied) {
        TgTellFailure(problem);
        return kExitFailed;
    }
    // The preset's picture is made from the preview render, as in the desktop.
    if (args.has("thumbnail-from")) {
        const std::string photo = args.value("thumbnail-from");
        if (!engine.loadPhoto(photo, TgRenderMode::Preview, &problem)) {
            TgTellFailure(photo + ": " + problem);
            return kExitFailed;
        }
    }
    std::string why;
    if (!effect.saveEffectPreset(name, &why)) {
        TgTellFailure("cannot save the preset \u201C" + name + "\u201D: " + why);
        return kExitFailed;
    }
    // After a successful save a reason can still be set. It concerns the picture alone, so the
    // command still returns kExitOk, and it is told only if a picture was asked for.
    if (!why.empty() && args.has("thumbnail-from"))
        TgTellFailure("the preset \u201C" + name + "\u201D was saved without its picture: " + why);
    std::printf("%s\n", TgTerminalText(record).c_str());
    return kExitOk;
}
