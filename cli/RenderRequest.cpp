// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderRequest.h"

#include "Commands.h"
#include "ExportFormats.h"
#include "OutputFiles.h"
#include "OutputNames.h"
#include "SxFiles.h"
#include "Workers.h"

#include <algorithm>
#include <charconv>
#include <unistd.h>

namespace {

// Turns the scanned arguments into a TgRenderRequest, or stops at the first mistake with a message
// in *problem. TgReadRenderRequest runs the helpers in a fixed order: settings, format and jobs,
// then size limit, quality and inputs, and the outputs last, because output names are built from
// the effect settings and the list of inputs. The outputs are matched to the inputs by index,
// which is how TgRenderOne looks them up. After a false return the request may be partly filled,
// so it is usable only after true.
bool parseNumber(const std::string& text, int low, int high, int* value) {
    // The whole text must be the number: "12x" parses as 12 but stops before the end, so it is
    // refused. The value is stored before the range check, so *value can hold an out-of-range
    // number when this returns false.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && ptr == text.data() + text.size() && *value >= low && *value <= high;
}

// The order must match the fields array in readSizeLimit, which pairs the two by index.
const char* const kSizeOptions[] = {"max-size", "width", "height"};

bool readSizeLimit(const TgArgs& args, TgRenderRequest* request, std::string* problem) {
    int* const fields[] = {&request->limit.longerSide, &request->limit.width, &request->limit.height};
    for (size_t i = 0; i < std::size(kSizeOptions); ++i) {
        if (!args.has(kSizeOptions[i]))
            continue;
        const std::string value = args.value(kSizeOptions[i]);
        // Zero is refused here, so a field still at 0 means its option was not given; the any()
        // test below relies on that.
        if (!TgParsePixels(value, fields[i])) {
            *problem = std::string("--") + kSizeOptions[i] +
                       " takes a number of pixels from 1 up, not \u201C" + value + "\u201D";
            return false;
        }
    }
    if (request->limit.any() && args.has("preview")) {
        *problem = "--max-size, --width and --height are for full-size renders; the preview has its own size";
        return false;
    }
    return true;
}

bool readInputs(const TgArgs& args, TgRenderRequest* request, std::string* problem) {
    const std::vector<std::string>& given = args.positional;
    if (given.empty()) {
        *problem = "no input photograph given";
        return false;
    }
    const auto streams = std::count_if(given.begin(), given.end(), TgIsStandardStream);
    if (streams > 1) {
        *problem = "standard input (-) can be read once only";
        return false;
    }
    // Reading from a terminal would leave the command waiting for someone to type, so it is
    // refused before any work starts.
    if (streams == 1 && ::isatty(STDIN_FILENO)) {
        *problem = "- reads a photograph from standard input, which is a terminal here: pipe one in";
        return false;
    }
    // This has to come before the listing: a folder holding a single photograph would expand to
    // one input and then pass the count check in readOutputFile.
    if (args.has("output")) {
        for (const std::string& input : given)
            if (!TgIsStandardStream(input) && sx::IsDirectory(input)) {
                *problem = "a folder's photographs go to --out-dir DIR, not to -o: " + input;
                return false;
            }
    }
    request->found = TgListInputs(given, args.has("recursive"), args.value("out-dir"));
    // An empty list is not a failure here. With -o the count check refuses it; with --out-dir the
    // request succeeds with no outputs.
    request->inputs = request->found.items;
    return true;
}

// The output of the one input named by -o FILE, or "-o -" for standard output.
bool readOutputFile(const TgArgs& args, TgRenderRequest* request, std::string* problem) {
    const std::string output = args.value("output");
    // The count is taken after the listing, so it covers the photographs found and not the
    // arguments typed.
    if (request->inputs.size() != 1) {
        *problem = "-o names the output of one photograph; use --out-dir DIR for several";
        return false;
    }
    if (args.has("name")) {
        *problem = "--name is for --out-dir; -o names the output itself";
        return false;
    }
    // Standard output has no extension to pick a format from, so --format is required here, while
    // the branch for a named file refuses it.
    if (output == kStandardOutput) {
        request->streamFormat = args.value("format");
        if (request->streamFormat.empty()) {
            *problem = "-o - writes to standard output: give its format with --format jpg|png|tif";
            return false;
        }
    } else {
        if (!TgIsOutputExtension(sx::PathExtension(output))) {
            *problem =
                "the output's extension picks its format and must be jpg, jpeg, png, tif or tiff: " + output;
            return false;
        }
        if (args.has("format")) {
            *problem =
                "--format is for --out-dir and -o -; with -o FILE the output's extension picks the format";
            return false;
        }
    }
    request->outputs.push_back(output);
    return true;
}

// The preset part of an output name: the named preset first, then the record file's name without
// folder or extension, so "looks/Warm.x" gives "Warm", and "default" when neither is set.
std::string presetField(const TgEffectSettings& settings) {
    if (settings.preset)
        return *settings.preset;
    if (settings.recordPath)
        return sx::PathDeletingExtension(sx::PathLastComponent(*settings.recordPath));
    return "default";
}

// The outputs in --out-dir, named by --name and made distinct.
bool readOutputFolder(const TgArgs& args, TgRenderRequest* request, std::string* problem) {
    // Set for --out-dir only. TgRenderOne makes missing folders only when outDir is not empty, so
    // with -o the folder must already exist.
    request->outDir = args.value("out-dir");
    const std::string pattern = args.has("name") ? args.value("name") : kDefaultNameTemplate;
    // The result goes straight into *problem, so a good template leaves it empty and a bad one
    // leaves the reason there for the caller.
    if (*problem = TgNameTemplateProblem(pattern); !problem->empty())
        return false;
    const std::string format = args.value("format");
    std::vector<std::string> paths;
    for (size_t i = 0; i < request->inputs.size(); ++i) {
        const TgInputItem& input = request->inputs[i];
        const bool stream = TgIsStandardStream(input.path);
        TgNameFields fields;
        fields.stem = stream ? "stdin" : sx::PathDeletingExtension(sx::PathLastComponent(input.path));
        fields.ext = TgOutputExtension(stream ? "" : input.path, format);
        fields.effect = TgEffectOptionName(request->settings.effect);
        fields.preset = presetField(request->settings);
        // Numbering starts at 1 and follows the order of the inputs.
        fields.n = i + 1;
        const std::string name = TgExpandName(pattern, fields);
        // Names are checked after expansion, since the fields can bring in text the template check
        // never saw. One bad name refuses the whole batch before anything is rendered.
        if (const std::string why = TgFileNameProblem(name); !why.empty()) {
            *problem = TgInputName(input) + ": " + why;
            return false;
        }
        if (!TgIsOutputExtension(sx::PathExtension(name))) {
            *problem = "--name gives " + name +
                       ", whose extension is not jpg, jpeg, png, tif or tiff: the "
                       "extension picks the format";
            return false;
        }
        // Format indexes are compared instead of the text, so different spellings of one format
        // can agree. The lookup takes a path, hence the dummy "x." in front of the bare extension.
        if (!format.empty() &&
            TgExportFormatIndexForPath(name) != TgExportFormatIndexForPath("x." + format)) {
            *problem = "--name gives " + name + ", which is not the format --format " + format + " asks for";
            return false;
        }
        // An input from subfolder "trip" named "a.jpg" goes to "out/trip/a.jpg" when --out-dir is
        // "out".
        paths.push_back(sx::PathJoin(sx::PathJoin(request->outDir, input.subfolder), name));
    }
    // Two inputs such as a.png and a.tif can expand to the same name, and one output would then
    // stand in the other's way. The order must stay that of the inputs.
    request->outputs = TgDistinctPaths(paths);
    return true;
}

// --quality applies to the JPEG outputs; refused when none can be one.
bool readQuality(const TgArgs& args, TgRenderRequest* request, std::string* problem) {
    if (!args.has("quality"))
        return true;
    int quality = 0;
    if (!parseNumber(args.value("quality"), 1, 100, &quality)) {
        *problem =
            "--quality takes a whole number from 1 to 100, not \u201C" + args.value("quality") + "\u201D";
        return false;
    }
    // With -o FILE the extension decides the format, otherwise --format does. With --out-dir and
    // no --format this stays empty and the quality is accepted, because some of the outputs may
    // still be JPEG.
    std::string known = args.value("format");
    if (args.has("output") && args.value("output") != kStandardOutput)
        known = sx::PathExtension(args.value("output"));
    if (!known.empty() && !TgIsJpegExtension(known)) {
        *problem = "--quality is for JPEG outputs, and this one is " + known;
        return false;
    }
    request->jpeg = TgJpegEncodingForQuality(quality);
    return true;
}

} // namespace

std::vector<TgOptionSpec> TgRenderOptionSpecs() {
    std::vector<TgOptionSpec> specs = TgSettingsOptionSpecs();
    // Each entry gives the long name, the short letter (0 for none) and whether a value follows.
    specs.insert(specs.end(), {
                                  {"output", 'o', true},
                                  {"out-dir", 0, true},
                                  {"format", 0, true},
                                  {"name", 0, true},
                                  {"recursive", 'r', false},
                                  {"quality", 0, true},
                                  {"max-size", 0, true},
                                  {"width", 0, true},
                                  {"height", 0, true},
                                  {"preview", 0, false},
                                  {"overwrite", 0, false},
                                  {"jobs", 'j', true},
                                  {"verbose", 'v', false},
                                  {"quiet", 'q', false},
                                  {"strip", 0, false},
                                  {"help", 'h', false},
                              });
    return specs;
}

TgJpegEncoding TgJpegEncodingForQuality(int quality) {
    // Quality is kept as a fraction: 85 becomes 0.85, and encodingText multiplies by 100 and
    // rounds to show 85 again.
    return TgJpegEncoding{float(quality) / 100.0f,
                          quality >= 90 ? sx::JpegChroma::Full : sx::JpegChroma::Halved};
}

bool TgReadRenderRequest(const TgArgs& args, TgRenderRequest* request, std::string* problem) {
    if (!TgSettingsFromArgs(args, &request->settings, problem))
        return false;
    const bool toFile = args.has("output"), toFolder = args.has("out-dir");
    // Equality catches both options given as well as neither. With no photograph named the test is
    // skipped, so readInputs can report that instead.
    if (!args.positional.empty() && toFile == toFolder) {
        *problem = "give either -o OUTPUT or --out-dir DIR";
        return false;
    }
    const std::string format = args.value("format");
    if (args.has("format") && !TgIsOutputExtension(format)) {
        *problem = "--format takes jpg, jpeg, png or tif, not \u201C" + format + "\u201D";
        return false;
    }
    // The processor count is the default and stays unless --jobs replaces it.
    request->jobs = TgAvailableProcessors();
    if (args.has("jobs") && !parseNumber(args.value("jobs"), 1, 1024, &request->jobs)) {
        *problem =
            "--jobs takes a number of photographs from 1 up, not \u201C" + args.value("jobs") + "\u201D";
        return false;
    }
    if (!readSizeLimit(args, request, problem) || !readQuality(args, request, problem) ||
        !readInputs(args, request, problem))
        return false;
    // Exactly one of the two options is set by now, so not being toFile means --out-dir was given.
    if (toFile ? !readOutputFile(args, request, problem) : !readOutputFolder(args, request, problem))
        return false;
    request->mode = args.has("preview") ? TgRenderMode::Preview : TgRenderMode::Full;
    request->overwrite = args.has("overwrite");
    request->quiet = args.has("quiet");
    request->strip = args.has("strip");
    request->verbose = args.has("verbose");
    return true;
}
