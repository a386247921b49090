// SPDX-License-Identifier: GPL-3.0-or-later
// tintaglow-presetgen: builds the shipped presets (records and thumbnails)
// from the committed records, and draws a contact sheet of them.
//
//   tintaglow-presetgen --records DIR --resources DIR --sample NAME [--out DIR]
//   tintaglow-presetgen --contact-sheet RESOURCE_DIR OUT.png
//
// --out defaults to the resource folder: the presets ship beside the
// textures and borders their records name.
#include "PresetBuild.h"
#include "PresetSheet.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The controller is handed folders, not the working directory: relative
// paths are made whole first.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ec ? path : whole.lexically_normal().string();
}

void Usage() {
    std::fprintf(stderr,
                 "usage: tintaglow-presetgen --records DIR --resources DIR --sample NAME [--out DIR]\n"
                 "       tintaglow-presetgen --contact-sheet RESOURCE_DIR OUT.png\n"
                 "       tintaglow-presetgen --grid OUT.png BUILD_DIR...\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--contact-sheet") == 0)
        return presetgen::WritePresetSheet(argv[2], argv[3]) ? 0 : 1;
    if (argc >= 4 && std::strcmp(argv[1], "--grid") == 0)
        return presetgen::WritePresetGrid(std::vector<std::string>(argv + 3, argv + argc), argv[2]) ? 0 : 1;

    presetgen::BuildOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--records")
            options.records = value;
        else if (arg == "--resources")
            options.resources = value;
        else if (arg == "--sample")
            options.sample = value;
        else if (arg == "--out")
            options.out = value;
        else {
            Usage();
            return 2;
        }
    }
    if (options.records.empty() || options.resources.empty() || options.sample.empty()) {
        Usage();
        return 2;
    }
    if (options.out.empty())
        options.out = options.resources;
    options.records = Absolute(options.records);
    options.resources = Absolute(options.resources);
    options.out = Absolute(options.out);
    return presetgen::BuildShippedPresets(options) ? 0 : 1;
}
