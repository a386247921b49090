// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the presets the application ships: for every committed record
// (records/<effect name>/<preset name>.pre) the record and its 200 x 200
// thumbnail in out/EffectPresets/<effect name>/.
//
// There is one way a preset's thumbnail is made, and this uses it: a
// windowless application controller opens the sample photograph, the
// preset is chosen as from the preset browser, the deferred render runs on
// the headless clock and the settings are saved as from the save-preset
// sheet, into a private user data folder from which the two files are
// copied. So the thumbnails always show what the code renders.
//
// A record must already be in the form the effect writes it (line count,
// number format) and every image it names must load; otherwise the build
// fails naming the record, and nothing of it is shipped. Output depends only
// on the records, the resources and the code: run twice, same bytes.
// Failures are described on stderr; the result says whether all went well.
#pragma once

#include <string>

namespace presetgen {

struct BuildOptions {
    std::string records;   // one folder per effect, named as the effect's preset folder
    std::string resources; // the resource folder the effects read (textures, borders, samples)
    std::string sample;    // file name inside resources/samples
    std::string out;       // receives EffectPresets/<effect name>/
};

bool BuildShippedPresets(const BuildOptions& options);

} // namespace presetgen
