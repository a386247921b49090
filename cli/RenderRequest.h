// SPDX-License-Identifier: GPL-3.0-or-later
// What `tintaglow-cli render` was asked to do, read from its command line
// and checked before anything is rendered: the effect's settings, the
// photographs (folders and standard input expanded, InputList.h), where each
// output goes (OutputNames.h), and how it is made and written.
#pragma once

#include "Args.h"
#include "EffectSettings.h"
#include "ExportWriter.h"
#include "InputList.h"
#include "SizeLimit.h"

#include <string>
#include <vector>

inline constexpr const char* kStandardOutput = "-";

struct TgRenderRequest {
    TgEffectSettings settings;
    std::vector<TgInputItem> inputs;
    std::vector<std::string> outputs; // by input; kStandardOutput for standard output
    TgInputList found;                // the notes and problems of listing folders
    TgRenderMode mode = TgRenderMode::Full;
    TgSizeLimit limit;
    TgJpegEncoding jpeg;
    std::string streamFormat; // the format written to standard output
    bool overwrite = false;
    bool quiet = false;
    bool strip = false; // no EXIF, XMP or IPTC in the outputs
    bool verbose = false;
    int jobs = 1;
    std::string outDir; // made when the first output is written

    bool toStandardOutput() const { return !outputs.empty() && outputs.front() == kStandardOutput; }
};

std::vector<TgOptionSpec> TgRenderOptionSpecs();

// Reads the command line into a request; false with a usage problem.
bool TgReadRenderRequest(const TgArgs& args, TgRenderRequest* request, std::string* problem);

// The JPEG encoding --quality asks for: quality 1 to 100; 4:2:0 chroma below
// 90, full chroma from 90 up.
TgJpegEncoding TgJpegEncodingForQuality(int quality);
