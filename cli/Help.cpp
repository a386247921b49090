// SPDX-License-Identifier: GPL-3.0-or-later
#include "Help.h"

#include "AgedPhotoParameters.h"

namespace {

// Lays out one option for all the help texts: the option indented by two, its description from
// column 34, a newline at the end. The description is not wrapped, so callers keep it short enough
// for one line.
std::string optionLine(const std::string& option, const std::string& text) {
    std::string line = "  " + option;
    const size_t column = 34;
    // Keeps at least two spaces between option and description. "--effect tintaglow|antique" makes
    // a line of 28 characters and gets 6 spaces; an option of 30 characters makes 32 and gets 2;
    // one of 31 would leave a single space, so its description moves to the next line, indented by
    // 34. The width is counted in bytes, so options and value names should be plain ASCII to line
    // up.
    line += line.size() + 1 < column ? std::string(column - line.size(), ' ')
                                     : std::string("\n") + std::string(column, ' ');
    return line + text + "\n";
}

// effectRequired: save-preset, where --effect has no default.
std::string settingsHelp(bool effectRequired) {
    // Shared by render and save-preset so that both describe the same settings. effectRequired
    // changes only the wording of the --effect line; nothing is enforced here.
    std::string text =
        "Effect settings: the effect starts from its defaults, or from --preset or --record, and the\n"
        "parameter options are laid over that in the order given.\n";
    text += optionLine("--effect tintaglow|antique",
                       effectRequired ? "the preset's effect (required)" : "the effect (default tintaglow)");
    text += optionLine("--preset NAME", "a preset of the effect (see `tintaglow-cli presets`)");
    text += optionLine("--record FILE.pre", "a preset record file");
    // The parameter options come straight from the table, in its order, so a new row with an
    // option appears in both commands' help without an edit here. Rows whose option is null cannot
    // be set from the command line and are skipped, which also keeps a null pointer out of the
    // string building.
    for (const EffectParameter& p : EffectParameters())
        if (p.option)
            text += optionLine(std::string("--") + p.option + " " + p.valueName,
                               std::string(p.label) + ": " + p.help);
    // The status 2 promised here is kExitUsage, the one meant for TgApplyOutcome::UnknownName. A
    // file that exists but cannot be read or opened is Failed instead, and so is not covered by
    // this sentence.
    text += "Colours are #RRGGBB or #RRGGBBAA; quote them or leave out the #, which a shell takes for a\n"
            "comment at the start of a word. A preset, texture or border name that does not exist is\n"
            "bad usage (exit status 2).\n";
    return text;
}

} // namespace

// The command names listed here are the ones TgCommandHelp tests for, so a command added or
// renamed needs both changed. The exit statuses repeat kExitOk, kExitFailed and kExitUsage.
std::string TgProgramHelp() {
    // Neighbouring literals are joined before any + is applied, and the first + then has a
    // std::string from optionLine on its right. Two literals with a + between them and no
    // std::string on either side would not compile.
    return "Usage: tintaglow-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
           "Turns photographs into old photographs without a window, with the desktop application's engine.\n"
           "\n"
           "Commands:\n" +
           optionLine("render", "render photographs with an effect") +
           optionLine("info", "what the application sees in image files") +
           optionLine("presets", "list the presets of the effects") +
           optionLine("textures", "list the paper textures for --background") +
           optionLine("borders", "list the borders for --border") +
           optionLine("save-preset", "store settings as a preset the desktop lists") +
           "\n"
           "`tintaglow-cli COMMAND --help` describes a command.\n"
           "Exit status: 0 all done, 1 something failed, 2 bad usage.\n";
}

// Matches the command's name exactly, case included, and gives an empty string for any other,
// which lets a caller tell an unknown command from a known one.
std::string TgCommandHelp(const std::string& command) {
    // Built in the order options, effect settings, then longer notes. The --name line says "see
    // below" and depends on the paragraph about {stem} and the other fields after the settings, so
    // the two have to stay together. Defaults and limits are written out as plain text, so a
    // change to the behaviour has to be made here as well; the 800 x 600 of --preview, for one, is
    // also stated at TgRenderMode::Preview.
    if (command == "render")
        return "Usage: tintaglow-cli render [OPTIONS] INPUT... (-o OUTPUT | --out-dir DIR)\n"
               "Renders each photograph at full resolution (or as the preview) and writes it as the\n"
               "desktop's export does: the extension picks the format - jpg or jpeg (flattened onto\n"
               "white), png or tif/tiff (both keep transparency).\n"
               "\n"
               "Input: an INPUT is a photograph file, a folder (the images in it, recognised by their\n"
               "content; hidden files and anything else are left out) or - for standard input.\n" +
               optionLine("-r, --recursive", "look in the subfolders of a folder as well") + "\n" +
               "Output:\n" +
               optionLine("-o, --output FILE", "the output of a single INPUT; - writes to standard output") +
               optionLine("--out-dir DIR", "one output per INPUT, named after it (made when one is written)") +
               optionLine("--format jpg|jpeg|png|tif",
                          "format in --out-dir (default: the input's own, else png) and for -o -") +
               optionLine("--name TEMPLATE", "the names in --out-dir (default {stem}.{ext}; see below)") +
               optionLine("--quality 1..100", "JPEG quality (default 100; below 90 the colour is halved, 4:2:0)") +
               optionLine("--max-size N", "reduce the photograph to at most N pixels on its longer side first") +
               optionLine("--width N", "reduce the photograph to at most N pixels wide first") +
               optionLine("--height N", "reduce the photograph to at most N pixels high first") +
               optionLine("--preview", "the preview as the desktop shows it (fitted into 800 x 600)") +
               optionLine("--overwrite", "replace existing outputs (no file the run reads is ever replaced)") +
               optionLine("-j, --jobs N", "render N photographs at once (default: the processors)") +
               optionLine("-v, --verbose", "tell each step on standard error: decoded, reduced, rendered, written") +
               optionLine("-q, --quiet", "no progress bar, no list of written files") +
               optionLine("--strip", "leave out the photo information (EXIF, XMP, IPTC)") + "\n" +
               settingsHelp(false) +
               "\nNames in --out-dir: {stem} is the input's name without its extension (stdin for -),\n"
               "{ext} the output's format, {effect} tintaglow or antique, {preset} the preset's or record's\n"
               "name (else default), {n} the photograph's number from 1; the extension picks the format.\n"
               "A folder's subfolders are mirrored in DIR. Two inputs that would get one name get distinct\n"
               "ones (photo.jpg, photo-2.jpg).\n"
               "A photograph is reduced by box averaging, as the preview is, and the effect is then\n"
               "rendered at that size, so grain and paper keep their look; it is never enlarged. With\n"
               "--width and --height it fits within both.\n"
               "\nEach output file carries the photograph's information - camera, exposure, date, place\n"
               "(GPS), captions, keywords, copyright - made to describe the output (upright, its size); the\n"
               "thumbnail and the maker's private notes are left out. --strip leaves it all out; the sRGB\n"
               "colour profile stays, as it tells what the pixels mean. Standard output gets the pixels only.\n"
               "\nA photograph that cannot be rendered is reported on one line; the others still are.\n"
               "Interrupted (Ctrl-C, SIGTERM), it tells which outputs were written and leaves no partial\n"
               "files behind.\n";
    // The --json paragraph is what script writers go by: a file's object holds either the
    // description fields or file and error. Fields renamed or added in the output need the same
    // change here.
    if (command == "info")
        return "Usage: tintaglow-cli info [--json] FILE...\n"
               "Tells for each file what the application will see: its format, its size once turned\n"
               "upright, its colour profile and whether it has transparency - or why it cannot be\n"
               "opened (then the exit status is 1).\n"
               "\n" +
               optionLine("--json", "a JSON array of one object per file, for scripts") +
               "\nWith --json each file's object holds file, format, width, height, orientation (1 to 8),\n"
               "colorProfile (null, or its name and convertedToSrgb) and hasAlpha - or file and error.\n";
    // Without --effect both effects are listed, so unlike in save-preset the option is neither
    // required nor given a default. A preset whose record cannot be read still has an entry, with
    // name and error, in keeping with TgPresetSettings giving nullopt and a reason.
    if (command == "presets")
        return "Usage: tintaglow-cli presets [--effect tintaglow|antique] [--json]\n"
               "Lists the presets in the user's preset folders (the shipped ones are put there on first\n"
               "use), for one effect or both.\n"
               "\n" +
               optionLine("--effect tintaglow|antique", "the presets of one effect") +
               optionLine("--json", "for scripts: each preset with the value of every parameter") +
               "\nWith --json each effect's object holds effect, name and presets; each preset its name,\n"
               "texture, border (null for none) and parameters: every setting by its record field, colours\n"
               "as #RRGGBBAA - or name and error when its record cannot be read.\n";
    // The listing this describes is where TgApplySettings sends the user when a --background name
    // is unknown, so the command's name also stands in listCommand.
    if (command == "textures")
        return "Usage: tintaglow-cli textures\n"
               "Lists the paper textures that --background takes by name.\n";
    // The counterpart for --border; listCommand names this command too.
    if (command == "borders")
        return "Usage: tintaglow-cli borders\n"
               "Lists the borders that --border takes by name.\n";
    // Passes true because the effect has no default here: the preset is stored for one effect,
    // which the user has to name. Textures and borders go by name since a preset can only refer to
    // the bundle's images; TgApplySettings refuses a value with a slash when allowPaths is false.
    if (command == "save-preset")
        return "Usage: tintaglow-cli save-preset --effect tintaglow|antique [OPTIONS] NAME\n"
               "Stores the settings as a preset NAME of the effect, which the desktop then lists. Textures\n"
               "and borders are given by name here.\n"
               "\n" +
               optionLine("--thumbnail-from PHOTO", "make the preset's picture from PHOTO's preview") +
               optionLine("--overwrite", "replace a preset of that name") + "\n" + settingsHelp(true);
    return {};
}
